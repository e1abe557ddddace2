// The profile list dialog and the profile requests: the list's texts, in-place renaming,
// selecting (message 1705 then task 5), and export and import through the file choosers.

#include "ProfilesPageFixture.h"
#include "ui/main/WindowMessages.h"
#include "ui/pages/ImportChanges.h"
#include "ui/pages/profiles/ProfileDlg.h"
#include "ui/pages/profiles/ProfilesPage.h"
#include "worker/DeviceTask.h"

#include <QLineEdit>
#include <QPointer>

#include <fstream>

namespace {

// Runs the profile list against a store of four profiles, the second one in use, and checks the
// stored names, the texts on screen and link.tasks, the tasks queued for the mouse. SetUp leaves
// ids in the order of the names, so row n of the list and ids[n] are the same profile. Open has to
// come before List, Rename or Texts, because they all reach the list through dialog. Menu choices
// and clicks finish through messages, so tests run the event loop before checking their effect.
// Functions that return a path replace the file choosers.
class ProfilesTest : public ProfilesPageFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpProfiles({"Profile 1", "配置 2", "Konfiguration 3", "Work"}, 1));
    }
    DUI::DListBox* List() { return dialog->Ctrl<DUI::DListBox>(ui::ProfileDlg::kList); }
    void Open() {
        dialog = page->OpenList(false);
        ASSERT_NE(dialog, nullptr);
    }
    // Renames item `index` in place, as typing and Return do.
    void Rename(int index, const QString& text) {
        // EditItem opens the line editor as a child of the list, which is how the next line finds
        // it. A failed assertion here leaves only this helper, so the calling test goes on to its
        // own checks.
        List()->EditItem(index);
        auto* editor = List()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    std::string StoredName(int id) {
        // The result of the lookup is not checked: the name stays empty unless the store fills it
        // in, and a comparison with the expected name then fails.
        std::string name;
        store.GetProfileName(id, name);
        return name;
    }
    // Reads the texts as the list shows them, which can differ from the stored names because the
    // list swaps the word for "profile" into the current language.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < List()->GetItemCount(); ++i) {
            texts.push_back(List()->GetItemText(i));
        }
        return texts;
    }

    ui::ProfileDlg* dialog = nullptr;
};

TEST_F(ProfilesTest, ListReplacesOnlyTheEnglishAndChineseWords) {
    SetCurrentLanguageId(2052);
    Open();
    // The list puts two spaces before the number where the stored name has one: "Profile 1"
    // becomes "配置  1". The German name and "Work" hold neither replaced word and stay as stored.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"配置  1", "配置  2", "Konfiguration 3", "Work"}));
    EXPECT_EQ(List()->GetCurSel(), 1); // the current profile
    EXPECT_EQ(dialog->objectName().toStdString(), "ProfileDlg");
    // Above the profile button.
    const QRect button(window->GetControl(frame::kProfileButton)->mapToGlobal(QPoint(0, 0)),
                       window->GetControl(frame::kProfileButton)->size());
    // The button is mapped to screen coordinates to compare it with the dialog's geometry.
    // QRect::bottom() is top + height - 1, so a list ending exactly at a button top of 500 gives
    // 499 and passes.
    EXPECT_LE(dialog->geometry().bottom(), button.top());

    SetCurrentLanguageId(1033);
    page->OpenList(false);
    // The list is opened anew for the other language, so dialog is fetched again from the page
    // instead of relying on the pointer from the first opening.
    dialog = page->List();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Profile  1", "Profile  2", "Konfiguration 3", "Work"}));
}

TEST_F(ProfilesTest, EmptyRenameIsIgnoredAndAnotherNameIsStoredAtOnce) {
    Open();
    Rename(3, QString());
    EXPECT_EQ(StoredName(ids[3]), "Work");
    EXPECT_EQ(Texts()[3], "Work") << "the list keeps the old name";
    EXPECT_FALSE(dialog->NameEdited());

    Rename(3, QStringLiteral("Gaming"));
    EXPECT_EQ(StoredName(ids[3]), "Gaming");
    EXPECT_TRUE(dialog->NameEdited());
    EXPECT_EQ(dialog->ProfileId(), ids[3]);
    // A rename changes the store only; nothing is queued for the mouse.
    EXPECT_TRUE(link.tasks.empty());
}

TEST_F(ProfilesTest, DoubleClickAndTheContextMenuRename) {
    Open();
    // QPointer turns null when the dialog is deleted, so the check after the wait can tell a
    // closed and destroyed list from an open one without touching freed memory.
    QPointer<ui::ProfileDlg> open = dialog;
    QTest::mouseDClick(List(), Qt::LeftButton, Qt::NoModifier, List()->ItemRect(2).center());
    // Waits longer than the double-click interval, so that an action held back until a single
    // click is certain would have run by now and closed the list.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_FALSE(open.isNull());
    ASSERT_TRUE(open->isVisible()) << "the double click did not close the list";
    auto* editor = List()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("Desk"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(StoredName(ids[2]), "Desk");

    // Right click: rename, export and import.
    List()->ContextClickItem(3);
    ASSERT_NE(dialog->ContextMenu(), nullptr);
    ASSERT_EQ(dialog->ContextMenu()->GetItemCount(), 3);
    dialog->ContextMenu()->Choose(ui::ProfileDlg::kMenuRename);
    // The menu's choice reaches the list as a message, so the editor is visible only after events
    // are processed. It is the same editor object as in the double-click rename.
    QApplication::processEvents();
    ASSERT_TRUE(editor->isVisible());
    editor->setText(QStringLiteral("Games"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(StoredName(ids[3]), "Games");

    const std::string path = (root / "menu.xml").string();
    page->SetExportChooser([path] { return path; });
    List()->ContextClickItem(0);
    dialog->ContextMenu()->Choose(ui::ProfileDlg::kMenuExport);
    QTest::qWait(50); // the menu's message, then the list's request to the window
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The row menu acts on the row it was opened on, not on the profile in use.
TEST_F(ProfilesTest, TheRowMenuImportsAndExportsTheClickedRow) {
    // Gives row 3 a setting value that can be looked for in the file, to show that the export took
    // its contents from this profile and not from the one in use.
    store.SetConfigInt(ids[3], "report_rate", 3);
    const std::string exported = (root / "Row.xml").string();
    page->SetExportChooser([exported] { return exported; });
    Open();
    List()->ContextClickItem(3);
    dialog->ContextMenu()->Choose(ui::ProfileDlg::kMenuExport);
    QTest::qWait(50); // the menu's message, then the list's request to the window
    std::ifstream file(exported);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("name=\"Work\""), std::string::npos) << text;
    EXPECT_NE(text.find("<report_rate value=\"3\""), std::string::npos) << text;

    page->SetImportChooser([exported] { return exported; });
    // Empties the task list so that the check at the end sees only what the import queued.
    link.tasks.clear();
    Open();
    List()->ContextClickItem(2);
    dialog->ContextMenu()->Choose(ui::ProfileDlg::kMenuImport);
    QTest::qWait(50);
    // The new name comes from the file name, Row.xml, and not from the name "Work" written inside
    // it. Row 2 is not in use, so the import stops at the store.
    EXPECT_EQ(StoredName(ids[2]), "Row");
    EXPECT_EQ(StoredName(link.state.currentProfile), "配置 2") << "the profile in use is untouched";
    EXPECT_EQ(link.state.currentProfile, ids[1]);
    EXPECT_TRUE(link.tasks.empty()) << "nothing changed on the mouse";
}

TEST_F(ProfilesTest, ClickingAProfileSelectsItAndWritesEverything) {
    Open();
    List()->ClickItem(3);
    QApplication::processEvents();
    EXPECT_EQ(link.state.currentProfile, ids[3]);
    EXPECT_EQ(store.GetActiveProfile(), ids[3]);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteEverything});
    EXPECT_EQ(Title(frame::kProfileButton), "Work");

    // A Chinese-named profile is shown in the language in use.
    page->OnPageWindowMessage(ui::kWmProfileRequest, ui::kRequestSelect, ids[1]);
    // The stored name is "配置 2"; the button shows the English word with the list's two spaces.
    EXPECT_EQ(Title(frame::kProfileButton), "Profile  2");
}

TEST_F(ProfilesTest, ExportAfterARenameSelectsFirstAndWritesTheFile) {
    const std::string path = (root / "out.xml").string();
    page->SetExportChooser([path] { return path; });
    Open();
    Rename(2, QStringLiteral("Desk"));
    // SetCurSel marks the row without the click that would select the profile. Profile 1 is
    // therefore still in use when Export is pressed, and the single write task comes from the
    // export's own selection of row 2.
    List()->SetCurSel(2);
    QTest::mouseClick(dialog->GetControl(ui::ProfileDlg::kExport), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(link.state.currentProfile, ids[2]);
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteEverything});
    EXPECT_TRUE(std::filesystem::exists(path));

    // Importing it back onto another profile renames that profile after the file.
    page->SetImportChooser([path] { return path; });
    page->SelectProfile(ids[0]);
    // Selecting ids[0] is cleared from the task list, so the task checked below belongs to the
    // import alone.
    link.tasks.clear();
    // With 0 instead of a profile id, the import goes to the profile in use, ids[0]. Unlike an
    // import onto another row, this one also queues a write to the mouse.
    page->OnPageWindowMessage(ui::kWmProfileRequest, ui::kRequestImport, 0);
    EXPECT_EQ(StoredName(ids[0]), "out");
    EXPECT_EQ(link.tasks, std::vector<int>{kTaskWriteEverything});
}

TEST_F(ProfilesTest, ANameWithoutExtensionIsExportedAsXml) {
    page->SetExportChooser([this] { return (root / "desk").string(); });
    page->ExportProfileFile(ids[0]);
    EXPECT_TRUE(std::filesystem::exists(root / "desk.xml"));
    EXPECT_FALSE(std::filesystem::exists(root / "desk"));
}

TEST_F(ProfilesTest, CancelledOrMissingFilesChangeNothing) {
    // An empty path is how a chooser reports that the user cancelled.
    page->SetImportChooser([] { return std::string(); });
    page->SetExportChooser([] { return std::string(); });
    page->ImportProfileFile();
    page->ExportProfileFile(ids[0]);
    page->SetImportChooser([this] { return (root / "missing.xml").string(); });
    page->ImportProfileFile();
    EXPECT_TRUE(link.tasks.empty());
    EXPECT_EQ(StoredName(link.state.currentProfile), "配置 2");
}

// An import that stores nothing says why, naming the file; nothing is sent to the mouse.
TEST_F(ProfilesTest, AnImportThatStoresNothingSaysWhy) {
    const std::string junk = (root / "junk.xml").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import opens it.
    std::ofstream(junk) << "not a profile";
    const std::string exported = (root / "good.xml").string();
    page->SetExportChooser([exported] { return exported; });
    // A valid file is exported while the store is still open, so the second case can read it and
    // fails only when storing.
    page->ExportProfileFile(ids[0]);
    link.tasks.clear();

    struct Case {
        const char* what;
        std::string path;
        bool closeStore;
        int reason;
    };
    // The order matters: the second case closes the store and nothing opens it again, so it has to
    // come last.
    for (const Case& c : {Case{"not a profile", junk, false, ui::kImportNotReadable},
                          Case{"store refuses", exported, true, ui::kImportNotStored}}) {
        boxes.clear();
        if (c.closeStore) {
            store.CloseStore();
        }
        page->SetImportChooser([&c] { return c.path; });
        page->ImportProfileFile();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, LanguageText(ui::kImportFailedCaption)) << c.what;
        EXPECT_EQ(boxes[0].message, LanguageText(c.reason) + "\n" + c.path) << c.what;
        EXPECT_TRUE(link.tasks.empty()) << c.what;
    }
}

} // namespace
