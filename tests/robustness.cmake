# Robustness: the model-based random test. The fuzz targets are a project of their own in fuzz/,
# built with clang by scripts/test.sh.
sc_add_qtest(tst_model SOURCES tst_model.cpp LIBS qttextarea)
