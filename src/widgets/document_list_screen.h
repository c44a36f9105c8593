#pragma once

class DocumentList;
class QWidget;

// What the document list screens (sales, purchases, vouchers) share around their list.
namespace DocumentListScreen {

// Lays the list out under the screen's title bar, on the lists' light grey.
void place(QWidget *screen, QWidget *titleBar, DocumentList *list);
// The screen's first showing: the list fades in over 600 ms and loads its first page.
void enter(DocumentList *list);

} // namespace DocumentListScreen
