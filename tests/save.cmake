# Saving: in-process cases, and a probe run with the rights of an unprivileged user.
add_executable(save_probe save_probe.cpp)
target_link_libraries(save_probe PRIVATE output)
sc_add_qtest(tst_save SOURCES tst_save.cpp LIBS output)
target_compile_definitions(tst_save PRIVATE SAVE_PROBE="$<TARGET_FILE:save_probe>")
add_dependencies(tst_save save_probe)

# The real window on an X server of the test's own.
if(TARGET scenario-composer)
    add_test(NAME e2e_save
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_save.sh $<TARGET_FILE:scenario-composer>
                     $<TARGET_FILE:sc-controls>)
endif()
