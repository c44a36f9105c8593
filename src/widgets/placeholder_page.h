#pragma once

#include "l10n/text_pair.h"

#include <QWidget>

class QLabel;
class TitleBar;

// The page of a route whose screen is not part of the program yet: the title bar of a
// sub-screen with the route's title, over an empty page that names it.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPage(TextPair title, QWidget *parent = nullptr);

    TitleBar *titleBar() const { return m_titleBar; }

public Q_SLOTS:
    void retranslate();

private:
    TextPair m_title;
    TitleBar *m_titleBar;
    QLabel *m_label;
};
