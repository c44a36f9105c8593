/*
 * Stacks a title bar over a document list; loading is left to a separate call.
 */
#include "widgets/document_list_screen.h"

#include "widgets/document_list.h"
#include "widgets/theme.h"

#include <QPalette>
#include <QVBoxLayout>

void DocumentListScreen::place(QWidget *screen, QWidget *titleBar, DocumentList *list)
{
    // Without this the Window colour set below would not be painted.
    list->setAutoFillBackground(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Window, Theme::shade(Theme::Swatch::Grey, 100));
    list->setPalette(palette);

    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    // Stretch 1 gives the list the height the title bar leaves.
    layout->addWidget(list, 1);
}

void DocumentListScreen::enter(DocumentList *list)
{
    list->loadData();
}
