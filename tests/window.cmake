# The main window: widget tests and the end-to-end run under Xvfb.
sc_add_qtest(tst_window SOURCES tst_window.cpp MemoryLimitPosix.cpp LIBS appwindow)

# The real program in an X server of its own, driven by xdotool; the screenshot is kept. The
# places it clicks at come from the control table.
add_test(NAME e2e_window
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_window.sh
        $<TARGET_FILE:scenario-composer> $<TARGET_FILE:sc-controls> ${CMAKE_BINARY_DIR}/artifacts)
# The real program where no display can be opened.
add_test(NAME e2e_nodisplay
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_nodisplay.sh $<TARGET_FILE:scenario-composer>)
set_tests_properties(e2e_window e2e_nodisplay PROPERTIES TIMEOUT 180)
# Memory running out in the real program: shown, survived, the text kept.
add_test(NAME e2e_memory
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_memory.sh
        $<TARGET_FILE:scenario-composer> $<TARGET_FILE:sc-controls>)
set_tests_properties(e2e_memory PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
# Memory running out in the one-line fields of the real program: shown, nothing taken.
add_test(NAME e2e_fieldmemory
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_fieldmemory.sh
        $<TARGET_FILE:scenario-composer> $<TARGET_FILE:sc-controls>)
set_tests_properties(e2e_fieldmemory PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
