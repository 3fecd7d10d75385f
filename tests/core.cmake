# The core's rules without any window: commands and text rules.
sc_add_gtest(tst_core
    SOURCES core/tst_commands.cpp core/tst_textrules.cpp
    LIBS scenario apprules)
target_include_directories(tst_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
