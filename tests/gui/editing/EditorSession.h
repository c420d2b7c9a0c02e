#pragma once
// Shows a value editor modally the way its caller does, lets the test act
// as the user on the shown form, and answers the message boxes and file
// dialogs the form opens meanwhile: boxes with OK (kept with caption and
// text), file dialogs with the session's file. And typing into the cells
// of the editors' tables.

#include "Clipboard.h"
#include "Cmp.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Param.h"
#include "Pixels.h"
#include "Preferences.h"
#include "xml.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace editor_session {

struct Box {
    std::string caption;
    std::string text;
};

class Session {
public:
    explicit Session(std::string file = std::string()) : m_file(std::move(file)) {}

    // The form's modal result; user must close the form.
    template <class Form>
    int Show(Form* form, const std::function<void(Form*)>& user)
    {
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            if (r.widget == form) {
                form->show();
                user(form);
                EXPECT_FALSE(form->isVisible());
                form->hide();
                return form->ModalResult();
            }
            return Answer(r);
        });
        return form->ShowModal();
    }

    // For modals opened outside Show.
    ui::ScopedModalHandler Answering()
    {
        return ui::ScopedModalHandler([this](const ui::ModalRequest& r) { return Answer(r); });
    }

    const std::vector<Box>& Shown() const { return m_shown; }
    const std::vector<std::string>& Files() const { return m_files; }
    void SetFile(const std::string& file) { m_file = file; }
    void Clear()
    {
        m_shown.clear();
        m_files.clear();
    }

private:
    int Answer(const ui::ModalRequest& r)
    {
        if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
            m_shown.push_back({r.caption.toStdString(), box->text().toStdString()});
            return ui::mrOk;
        }
        m_files.push_back(r.className.toStdString());
        return guitest::ChooseFile(r, m_file);
    }

    std::string m_file;
    std::vector<Box> m_shown;
    std::vector<std::string> m_files;
};

// As the user types into a table cell: F2 opens it, the text replaces what
// it held (an empty text deletes it), then the key that ends the typing
// (none for Qt::Key_unknown: the cell stays open).
inline void TypeCell(QTableWidget* grid, int row, int column, const char* text, Qt::Key end = Qt::Key_Return)
{
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, column)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    if (*text)
        QTest::keyClicks(editor, QString::fromLatin1(text));
    else
        QTest::keyClick(editor, Qt::Key_Delete);
    if (end != Qt::Key_unknown)
        QTest::keyClick(editor, end);
    // The editor hands its text to the table from the event loop.
    QCoreApplication::processEvents();
}

// A right click on the plot opens its pop-up menu; each of the four
// "Image" items then hands over a picture of the box's size: the clipboard
// one with corner at (1, 1), the files through the picture dialogs.
inline void ExpectImageItems(Session& session, ui::TPaintBox* box, QMenu* popup, TColor corner)
{
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    popup->hide();
    QMenu* image = popup->findChild<QMenu*>(QStringLiteral("ImageMenu"));
    ASSERT_NE(image, nullptr);
    const QList<QAction*> items = image->actions();
    ASSERT_EQ(items.size(), 4);
    items[0]->trigger();
    const QImage copied = ui::GetClipboardPicture();
    EXPECT_EQ(copied.size(), box->size());
    EXPECT_EQ(guitest::Pixel(copied, 1, 1), corner);
    const char* names[] = {"plot.bmp", "plot.jpg", "plot.png"};
    for (int tag = 1; tag <= 3; ++tag) {
        guitest::TempFile file(names[tag - 1]);
        session.Clear();
        session.SetFile(file.path);
        items[tag]->trigger();
        EXPECT_EQ(session.Files(), std::vector<std::string>{"TSavePictureDialog"});
        EXPECT_TRUE(session.Shown().empty());
        EXPECT_EQ(QImage(QString::fromStdString(file.path)).size(), box->size()) << names[tag - 1];
    }
}

// The names of every undo record of the document, oldest first.
inline std::vector<std::string> Records(const CGuiDoc* doc)
{
    std::vector<std::string> names;
    for (int s = 0; doc->m_undo && s < doc->m_undo->GetNodeCount(); ++s)
        for (int r = 0; r < doc->m_undo->GetNode(s)->GetNodeCount(); ++r)
            names.push_back(doc->m_undo->GetNode(s)->GetNode(r)->m_name.str());
    return names;
}

// The editor's text into the component's parameter as the parameter list
// stores a value (one "param_cmp" undo step, then the text), and the
// document saved to path.
inline void StoreAndSave(CGuiDoc& doc, CCmp* cmp, const char* name, const AnsiString& text, const std::string& path)
{
    const int steps = doc.m_undoCount;
    doc.StartUndo();
    doc.AddUndo("param_cmp", cmp, cmp->GetParameter(name));
    doc.CleanUndo();
    EXPECT_EQ(doc.m_undoCount, steps + 1);
    bool ok = true;
    EXPECT_EQ(cmp->GetParameter(name)->SetParamText(text, doc.m_doc, ok, nullptr).str(), "");
    ASSERT_TRUE(ok);
    EXPECT_EQ(cmp->GetParameter(name)->GetParamText(false), text);
    guitest::Keep<bool> backup(DocBackup);
    DocBackup = false;
    ASSERT_TRUE(doc.SaveGuiDoc(path.c_str())) << doc.m_error.str();
}

}  // namespace editor_session
