// What the windows keep between runs, in the toolkit's settings store
// (QSettings): each resizable window's size and place, and a list's column
// widths once the person has changed them. Nothing else is kept. A value
// that is missing or cannot be read leaves the window as its template has
// it.
//
// Keys: "<window's objectName>/geometry" (a rectangle: the top-left corner
// of the window's frame on the desktop and the size inside the frame) and
// "<window's objectName>/columns-<list's objectName>" (one width in pixels
// per column), e.g. "dialog-102/columns-1001".
#pragma once

class QSettings;
class QTableView;
class QWidget;

namespace dz::ui {

// Gives `window` the size and place it had when it last closed, and keeps
// them again each time it closes. A window whose title bar would lie off
// every screen (the screen it was on is gone) keeps its size, cut to the
// screen if need be, and is placed by the platform as a new window.
// With no store (nullptr) nothing is read or kept; a store must outlive
// the window.
void RememberSizeAndPlace(QSettings* store, QWidget& window);

// Gives `list`'s columns the widths the person last gave them, and keeps
// the widths when its window closes if the person has changed one since.
// Call it after the columns have their template widths.
void RememberColumnWidths(QSettings* store, QTableView& list);

}  // namespace dz::ui
