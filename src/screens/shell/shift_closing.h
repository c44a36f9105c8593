#pragma once

#include "documents/summaries/session_utils.h"
#include "widgets/document_viewer_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AppProvider;
class HomeScreen;

// The closing of the cashier shift from the home screen's End Shift card: the
// summary of every sale since the open shift began is previewed; "End Shift" in
// the preview closes that shift, opens a new one for the signed-in user and prints
// the summary; "Cancel" changes nothing. The home screen is busy meanwhile, so one
// closing runs at a time.
class ShiftClosing : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the home screen (its parent).
    ShiftClosing(HomeScreen &home, AppProvider &app);

    // Builds the summary and opens the preview. False when a closing is already
    // under way or the summary could not be made (the failure goes to the console,
    // the screen is no longer busy and nothing is shown).
    bool start();

    // The open preview, or null.
    ViewInvoice *preview() const { return m_preview; }
    // The summary of the last closing.
    const SessionUtils &summary() const { return m_summary; }

    // The preview's action: closes the current shift now, opens a new one for the
    // signed-in user, makes it current and prints the file.
    void endShift(const QString &file);

private:
    void finish();
    void print(const QString &file);

    HomeScreen &m_home;
    AppProvider &m_app;
    SessionUtils m_summary;
    QPointer<ViewInvoice> m_preview;
};

// Gives the home screen its shift closing (call once for each home screen made).
void attachShiftClosing(HomeScreen &home, AppProvider &app);
