# Saving: the common part over an in-memory file system, everywhere.
sc_add_gtest(tst_save_common SOURCES save/tst_save_common.cpp LIBS output)

# The POSIX side: in-process cases, and a probe that saves in a process of its own, as an
# unprivileged user, under limits, or to be killed part-way.
if(NOT WIN32)
    add_executable(save_probe save_probe.cpp)
    target_link_libraries(save_probe PRIVATE output)
    target_compile_options(save_probe PRIVATE ${SC_WARNINGS})

    add_library(save_support STATIC save/SaveSupport.cpp save/SaveSupport.h)
    target_include_directories(save_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(save_support PRIVATE SAVE_PROBE="$<TARGET_FILE:save_probe>")
    target_compile_features(save_support PUBLIC cxx_std_17)
    target_compile_options(save_support PRIVATE ${SC_WARNINGS})

    sc_add_gtest(tst_save SOURCES tst_save.cpp LIBS output save_support)
    add_dependencies(tst_save save_probe)

    sc_add_gtest(tst_save_kill SOURCES save/tst_save_kill.cpp LIBS output save_support)
    add_dependencies(tst_save_kill save_probe)
endif()
