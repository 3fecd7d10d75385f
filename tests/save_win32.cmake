# Saving on Windows, run under Wine: the file calls on real files in a scratch folder.
sc_add_gtest(tst_save_win32 SOURCES win32save/tst_save_win32.cpp LIBS output)
# A save that hangs on a pipe fails here rather than holding CI.
set_tests_properties(tst_save_win32 PROPERTIES TIMEOUT 300)

# A full disk: a small tmpfs mounted as a drive of the test's Wine prefix. It needs root and
# WINEPREFIX, and skips otherwise.
add_test(NAME tst_save_win32_fulldisk
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32save/full_disk.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tst_save_win32>)
set_tests_properties(tst_save_win32_fulldisk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
