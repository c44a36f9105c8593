#pragma once

#include <QLocale>
#include <QString>

#include <memory>

// The localised texts. Texts are English/Arabic pairs written where they are used;
// an S object only tells which language is active. SEn is the English set, SAr the
// Arabic one; S::of() gives the set of the active interface language (l10n/language.h).
class S
{
public:
    virtual ~S() = default;

    // "en" or "ar".
    virtual QString languageCode() const = 0;
    bool isEnglish() const { return languageCode() == QLatin1String("en"); }

    // The English text when this is the English set, the Arabic text otherwise.
    QString pick(const QString &english, const QString &arabic) const;

    // The set of the active interface language.
    static const S &of();

    // The pair helper used at every place of use: picks by the active language.
    static QString t(const QString &english, const QString &arabic);
    static QString t(const char *english, const char *arabic);

    // The active language's direction.
    static Qt::LayoutDirection layoutDirection();

    // A locale is supported when its language is English or Arabic, whatever its country.
    static bool isSupported(const QLocale &locale);

    // The set for a locale's language; throws std::invalid_argument for any other language.
    static std::unique_ptr<S> lookup(const QLocale &locale);

    // The language code of the interface for a saved choice (empty: none saved) and the
    // system's locale: the saved code when supported, else the system's language when
    // supported, else "en", the first supported language.
    static QString resolveLanguage(const QString &savedCode, const QLocale &system);
};

class SEn final : public S
{
public:
    QString languageCode() const override { return QStringLiteral("en"); }
};

class SAr final : public S
{
public:
    QString languageCode() const override { return QStringLiteral("ar"); }
};
