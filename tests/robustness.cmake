# Robustness: the model-based random test and the fuzz targets.
