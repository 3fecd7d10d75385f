# The Windows window's rules that need no window, on any platform.
sc_add_gtest(tst_formrules
    SOURCES win32/tst_formrules.cpp ${PROJECT_SOURCE_DIR}/app/win32/FormRules.cpp
    LIBS apprules)
target_include_directories(tst_formrules PRIVATE ${PROJECT_SOURCE_DIR}/app/win32)

# Looks into the running window from outside, for the Wine tests (tests/win32/run.sh).
if(WIN32)
    # A GUI program, so that Wine starts no console for it.
    add_executable(sc-probe WIN32 win32/probe.cpp)
    target_compile_options(sc-probe PRIVATE ${SC_WARNINGS})
    # The accessibility layer, for the names that a screen reader hears.
    target_link_libraries(sc-probe PRIVATE oleacc ole32 oleaut32 uuid)
    set_target_properties(sc-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# The scenario text's rules on a real EDIT control.
if(WIN32)
    sc_add_gtest(tst_edittextarea SOURCES win32/tst_edittextarea.cpp LIBS win32textarea)
endif()
