#pragma once
// The center pages' factories, attached to their window classes.

// Registers the center window classes with the controller's factories (ChildForms).
void RegisterCenters();
