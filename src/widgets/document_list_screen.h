#pragma once

class DocumentList;
class QWidget;

// What the document list screens (sales, purchases, vouchers) share around their list.
namespace DocumentListScreen {

// Lays the list out under the screen's title bar, on the lists' light grey.
void place(QWidget *screen, QWidget *titleBar, DocumentList *list);
// The screen's first showing: the list loads its first page. Its tools, table and loading
// box show at once, on the list's own background, while the page is read off the
// interface thread (no fade: nothing of the screen before shows through).
void enter(DocumentList *list);

} // namespace DocumentListScreen
