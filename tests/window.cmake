# The main window: widget tests, and what a screen reader finds in it.
sc_add_qtest(tst_window SOURCES tst_window.cpp LIBS appwindow)
sc_add_qtest(tst_accessibility SOURCES tst_accessibility.cpp LIBS appwindow)
