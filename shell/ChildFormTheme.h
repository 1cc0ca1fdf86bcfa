#pragma once
// How a child window wears the current theme ([ChildForm] section and the theme's
// child-window pictures), and the re-theming of every child window after a switch.

class TChildForm;
class TChildClassRegistry;

// Frame pictures and sizes, caption buttons and texts, colours of the client area and
// the tool-bar buttons, menu styles.
void ApplyChildFormTheme(TChildForm &form);
// Every child window of the program gets ApplyTheme: a pinned window with its class
// index, any other with its class's group.
void ReapplyChildThemes(const TChildClassRegistry &registry);
