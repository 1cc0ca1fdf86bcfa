// Replaced by the model classes as they arrive.
