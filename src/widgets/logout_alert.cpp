/*
 * Supplies the confirm dialog with its logout name, texts and glyph; the texts are functions, so
 * S::t() runs whenever they are asked for.
 */
#include "widgets/logout_alert.h"

#include "l10n/s.h"

LogoutAlert::LogoutAlert(QWidget *parent)
    : ConfirmAlert({.name = QStringLiteral("logout"),
                    .title = [] { return S::t("Logout", "تسجيل خروج"); },
                    .question = [] { return S::t("Do you want to log out ?", "هل تريد تسجيل الخروج؟"); },
                    .glyph = Glyph::Logout},
                   parent)
{
}
