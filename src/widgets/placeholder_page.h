#pragma once

#include <QWidget>

class QLabel;
class TitleBar;

// The page of a route whose screen is not part of the program yet: the title bar of a
// sub-screen with the route's title, over an empty page that names it.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &englishTitle, const QString &arabicTitle, QWidget *parent = nullptr);

    TitleBar *titleBar() const { return m_titleBar; }

public Q_SLOTS:
    void retranslate();

private:
    QString m_english;
    QString m_arabic;
    TitleBar *m_titleBar;
    QLabel *m_label;
};
