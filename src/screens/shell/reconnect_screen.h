#pragma once

#include <QWidget>

class AppProvider;
class QLabel;
class QrCodeView;
class Router;
class RoundLogo;
class ScreenBackground;
class SyncService;
class TitleBar;

// The screen of route "/reconnect", opened when the store holds no device record: it
// shows a fresh recovery code as a QR code for the shop's administrator and waits on
// the recovery channel for the device record sent under that code. Once the record is
// stored it opens "/recovery" on top of itself. Without a configured sync server it
// says so instead of showing a code that nobody could answer.
class DeviceReconnectScreen : public QWidget
{
    Q_OBJECT

public:
    DeviceReconnectScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The recovery code shown: a random version-4 UUID, new for every screen.
    QString recoveryCode() const { return m_code; }
    // Whether the screen listens on the recovery channel for its code.
    bool isWaiting() const { return m_waiting; }
    // Whether the recovery channel is connected, as the badge shows it.
    bool showsOnline() const { return m_online; }

public Q_SLOTS:
    void retranslate();
    // Registers the listener once the channel exists and redraws the badge.
    void refresh();

private:
    QWidget *buildIntroduction();
    QWidget *buildCodeCard();
    void onDeviceRecovered();
    void startAnimations();

    AppProvider &m_app;
    Router &m_router;
    SyncService &m_sync;
    QString m_code;
    bool m_waiting = false;
    bool m_online = false;
    bool m_left = false;

    TitleBar *m_titleBar;
    ScreenBackground *m_body;
    QWidget *m_content;
    RoundLogo *m_logo;
    QLabel *m_title;
    QLabel *m_instruction;
    QWidget *m_card;
    QrCodeView *m_qr;
    QLabel *m_codeLabel;
    QLabel *m_noServerIcon;
    QLabel *m_noServer;
    QLabel *m_badgeIcon;
    QLabel *m_badgeText;
};
