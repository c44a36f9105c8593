#include "finance_fixture.h"

#include "screens/finance/accounts_tree_page.h"
#include "screens/finance_screen.h"
#include "widgets/add_account_dialog.h"

#include <QDir>
#include <QLineEdit>

namespace {
class FinanceScreenshotsTest : public FinanceScreensTest
{
protected:
    void shoot(const QString &name)
    {
        const QString folder = QString::fromUtf8(qgetenv("SARVO_SCREENSHOTS"));
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(700); // opening animations
        m_window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};
} // namespace

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder); without the variable
// it only walks them in both languages.
TEST_F(FinanceScreenshotsTest, WorkspaceTreeAndSubAccountDialog)
{
    openStore();
    addAccount(QStringLiteral("125001"), QStringLiteral("Salem Stores"), QStringLiteral("125"), 1250.5);
    addAccount(QStringLiteral("125002"), QStringLiteral("مؤسسة النور للتجارة"), QStringLiteral("125"), -320);
    FinanceScreen *screen = openFinance();
    ASSERT_TRUE(screen);
    screen->setCurrentIndex(FinanceScreen::AccountsTreeTab);
    auto *tree = qobject_cast<AccountsTreePage *>(screen->currentPage());
    ASSERT_TRUE(tree);
    for (const char *no : {"1", "12", "125", "121"})
        tree->rowFor(QString::fromLatin1(no))->setExpanded(true);
    shoot(QStringLiteral("finance_tree_en"));
    AddAccountDialog *dialog = tree->addSubAccount(*account(QStringLiteral("125")));
    dialog->nameField()->setText(QStringLiteral("Gulf Traders"));
    shoot(QStringLiteral("add_account_en"));
    dialog->relatedPicker()->openDialog();
    shoot(QStringLiteral("account_picker_en"));
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("account_picker_ar"));
    closeOverlayDialogs();
    flushDeletes();
    dialog = tree->addSubAccount(*account(QStringLiteral("511")));
    shoot(QStringLiteral("add_account_ar"));
    closeOverlayDialogs();
    shoot(QStringLiteral("finance_tree_ar"));
    screen->setCurrentIndex(FinanceScreen::IncomeStatementTab);
    shoot(QStringLiteral("finance_placeholder_ar"));
    setLanguage(QStringLiteral("en"));
    shoot(QStringLiteral("finance_placeholder_en"));
}
