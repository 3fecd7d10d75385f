# Robustness: the model-based random test. The fuzz targets are a project of their own in fuzz/,
# built with clang by scripts/test.sh.
sc_add_qtest(tst_model SOURCES tst_model.cpp LIBS qttextarea)
target_include_directories(tst_model PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
