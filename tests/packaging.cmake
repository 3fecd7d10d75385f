# Desktop integration: install rules, the Debian package, high density and accessibility.
foreach(mode install deb)
    add_test(NAME tst_packaging_${mode}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tst_packaging.sh ${mode} ${CMAKE_BINARY_DIR})
endforeach()

add_test(NAME e2e_hidpi
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_hidpi.sh $<TARGET_FILE:scenario-composer>
                 $<TARGET_FILE:sc-controls> ${CMAKE_BINARY_DIR}/artifacts)

# On Wayland, as the menu entry starts it; the screenshot joins the others.
add_test(NAME e2e_wayland
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_wayland.sh $<TARGET_FILE:scenario-composer>
                 ${PROJECT_SOURCE_DIR}/packaging/scenario-composer.desktop ${CMAKE_BINARY_DIR}/artifacts)
