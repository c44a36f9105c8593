/*
 * Chooses between English and Arabic for texts, layout direction and locales. The static helpers
 * go through of(), which reads the language flag on each call, so a switch affects the next text
 * asked for and not strings already made. resolveLanguage() only returns a code; it does not make
 * it active.
 */
#include "l10n/s.h"

#include "l10n/language.h"

#include <stdexcept>

QString S::pick(const QString &english, const QString &arabic) const
{
    return isEnglish() ? english : arabic;
}

const S &S::of()
{
    // Both sets live until the program ends, so the returned reference stays valid after a
    // language switch.
    static const SEn english;
    static const SAr arabic;
    if (Language::isArabic())
        return arabic;
    return english;
}

QString S::t(const QString &english, const QString &arabic)
{
    return of().pick(english, arabic);
}

QString S::t(const char *english, const char *arabic)
{
    // Converts only the chosen text from UTF-8, where going through pick() would build both
    // strings.
    return of().isEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(arabic);
}

Qt::LayoutDirection S::layoutDirection()
{
    return of().isEnglish() ? Qt::LeftToRight : Qt::RightToLeft;
}

bool S::isSupported(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    return language == QLocale::English || language == QLocale::Arabic;
}

std::unique_ptr<S> S::lookup(const QLocale &locale)
{
    // Accepts the same languages as isSupported(); a language added to one must be added to the
    // other.
    switch (locale.language()) {
    case QLocale::Arabic:
        return std::make_unique<SAr>();
    case QLocale::English:
        return std::make_unique<SEn>();
    default:
        break;
    }
    // The locale's text form: language code, then "_" and the country code when set.
    QString name = QLocale::languageToCode(locale.language());
    if (locale.territory() != QLocale::AnyTerritory)
        name += QLatin1Char('_') + QLocale::territoryToCode(locale.territory());
    throw std::invalid_argument(
        QStringLiteral("S.delegate failed to load unsupported locale \"%1\". This is likely an issue "
                       "with the generation of the localisation tables.")
            .arg(name)
            .toStdString());
}

QString S::resolveLanguage(const QString &savedCode, const QLocale &system)
{
    if (!savedCode.isEmpty()) {
        // QLocale reads an unknown code as the C locale, which is not supported, so the system's
        // language then decides.
        const QLocale saved(savedCode);
        if (isSupported(saved))
            return saved.language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
    }
    if (system.language() == QLocale::Arabic)
        return QStringLiteral("ar");
    return QStringLiteral("en");
}
