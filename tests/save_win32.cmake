# Saving on Windows, run under Wine: the file calls on real files in a scratch folder.
sc_add_gtest(tst_save_win32 SOURCES win32save/tst_save_win32.cpp LIBS output advapi32)
# A save that hangs on a pipe fails here rather than holding CI.
set_tests_properties(tst_save_win32 PROPERTIES TIMEOUT 300)

# A full disk: a small tmpfs mounted as a drive of the test's Wine prefix. It needs root and
# WINEPREFIX, and skips otherwise.
add_test(NAME tst_save_win32_fulldisk
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32save/full_disk.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tst_save_win32>)
set_tests_properties(tst_save_win32_fulldisk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# Saves of each kind killed at random moments leave the whole earlier text, the whole new one,
# or the earlier one in a backup, and no temporary. About 60 starts of a Windows program.
add_executable(save_once_win32 win32save/save_once.cpp)
target_link_libraries(save_once_win32 PRIVATE output)
target_compile_options(save_once_win32 PRIVATE ${SC_WARNINGS})
add_test(NAME tst_save_win32_kill
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32save/kill_test.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:save_once_win32>)
set_tests_properties(tst_save_win32_kill PROPERTIES TIMEOUT 1200)

# A save keeps a file's Linux mode under Wine, seen from the Linux side.
add_test(NAME tst_save_win32_modes
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32save/modes.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:save_once_win32>)
set_tests_properties(tst_save_win32_modes PROPERTIES TIMEOUT 120)
