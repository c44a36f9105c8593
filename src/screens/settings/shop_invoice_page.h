#pragma once

#include "l10n/text_pair.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class QGridLayout;
class QLabel;
class QPushButton;
class SettingsCard;

// The "Invoice Details" tab of the settings screen: the shop's identity printed on
// every document (names, addresses, registration and tax numbers, tax rate, contact
// lines, note and logo), all kept in the device record and written back whole by
// Save. Nothing is written before Save; leaving the tab drops unsaved changes.
class ShopInvoicePage : public QWidget
{
    Q_OBJECT

public:
    explicit ShopInvoicePage(AppProvider &app, QWidget *parent = nullptr);

    // The extensions a logo file may be written with.
    static const QStringList &logoExtensions();
    // The extension the logo is written with: the picked file's, lower-cased, when it
    // is in the list, else the one its content shows (png or jpg); none otherwise.
    static std::optional<QString> logoExtension(const QString &pickedPath, const QByteArray &bytes);
    // What the tax field keeps of a text: the leading digits, an optional point and
    // at most two decimals ("12.345" gives "12.34", "15%" gives "15").
    static QString taxText(const QString &typed);
    // The shortest decimal text of a real, with ".0" for whole numbers (15 gives "15.0").
    static QString realText(double value);

    // Takes the picture file as the picked logo (shown at once, written by Save);
    // false, changing nothing and saying why, when it is not a png or jpeg picture
    // or is larger than 5 MiB.
    bool pickLogoFile(const QString &path);
    // Appends a contact line (a "," becomes a blank: lines are stored joined by ",").
    void addContactLine(const QString &line);
    void removeContactAt(int index);
    const QStringList &contacts() const { return m_contacts; }
    bool isSaving() const { return m_saving; }

public Q_SLOTS:
    void retranslate();
    // The platform file picker for one picture.
    void selectLogo();
    // The contact dialog; a returned line is appended.
    void addContact();
    // Checks the form and writes the device record.
    void saveChanges();

private:
    struct Field
    {
        const char *key;
        TextPair caption;
        bool required;
        int lines;
        QLabel *label = nullptr;
        QWidget *editor = nullptr;
        QLabel *error = nullptr;
    };

    QWidget *buildLogoCard();
    QWidget *buildDetailsCard();
    QWidget *buildContactsCard();
    QWidget *buildNoteCard();
    QWidget *fieldBlock(Field &field);
    Field &field(const char *key);
    QString text(const char *key);
    void setText(const char *key, const QString &text);
    void load();
    bool validate();
    void setSaving(bool saving);
    void refreshLogo();
    void refreshContacts();
    void showError(const QString &text);
    static void writeLogoFile(const QString &path, const QByteArray &bytes);

    AppProvider &m_app;
    std::vector<Field> m_fields;
    SettingsCard *m_logoCard;
    QLabel *m_logoBox;
    QPushButton *m_logoButton;
    SettingsCard *m_detailsCard;
    SettingsCard *m_contactsCard;
    QPushButton *m_addContact;
    QWidget *m_chips;
    QGridLayout *m_chipGrid;
    SettingsCard *m_noteCard;
    QPushButton *m_save;

    QString m_logoPath;
    int m_closeEvery = 0;
    std::optional<QDateTime> m_lastClosing;
    QStringList m_contacts;
    std::optional<QByteArray> m_pickedLogo;
    QString m_pickedExtension;
    bool m_saving = false;
};
