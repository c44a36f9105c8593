#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;
class SupportCard;

// The support panel along the bottom of the login screen: a 60 px bar ("24/7 Support
// Available") that opens or closes the panel on a click; open, it shows the e-mail and
// telephone cards, whose click asks for their value to be copied.
class SupportPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBarHeight = 60;

    explicit SupportPanel(QWidget *parent = nullptr);

    // The support contacts, settings of the build.
    static QString email();
    static QString phone();

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void toggle() { setOpen(!m_open); }
    // The height the panel takes now (it animates between closed and open).
    int currentHeight() const { return m_height; }

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void openChanged(bool open);
    void heightChanged();
    // A card was clicked: the text to copy and the label naming it in the message.
    void copyRequested(const QString &text, const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int openHeight() const;
    void refreshIcons();

    bool m_open = false;
    int m_height = kBarHeight;
    QWidget *m_bar;
    QLabel *m_agentIcon;
    QLabel *m_barText;
    QLabel *m_arrow;
    QWidget *m_details;
    SupportCard *m_emailCard;
    SupportCard *m_phoneCard;
    QVariantAnimation *m_animation;
};
