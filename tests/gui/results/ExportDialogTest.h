#pragma once
// What the data dialog tests share: one showing of a dialog through the
// modal hook, with the file dialogs answered and the message boxes kept.

#include "GuiTest.h"

#include "Clipboard.h"
#include "Data.h"
#include "ExportPages.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Trace.h"
#include "Traces.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace exporttest {

struct Showing {
    // The answer to file dialogs; empty cancels them.
    std::string file;
    // Every modal but the dialog: file dialogs by class and caption,
    // message boxes with their text.
    std::vector<guitest::ShownBox> shown;

    // open shows form modally; user acts on it and the form is closed
    // afterwards if still open. The form's modal result.
    int Run(viewexport::TExportForm* form, const std::function<int()>& open, const std::function<void()>& user)
    {
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            if (r.widget != form) {
                QString text;
                if (auto* box = qobject_cast<QMessageBox*>(r.widget))
                    text = box->text();
                shown.push_back({r.className, r.widget->windowTitle(), text});
                if (qobject_cast<QFileDialog*>(r.widget))
                    return guitest::ChooseFile(r, file);
                return int(ui::mrOk);
            }
            form->show();
            user();
            if (form->isVisible())
                QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
            EXPECT_FALSE(form->isVisible());
            return form->ModalResult();
        });
        return open();
    }
};

// A transient voltage trace named name on view, its run's data set empty.
inline CData* AddTrace(CGuiTran* view, const char* name)
{
    auto* t = new CTrace(view->m_traces);
    t->m_type = ttV;
    t->m_cmpId = 1;
    t->SetTraceExpr("a");
    t->m_name = name;
    view->m_traces->Add(t);
    return t->CreateRunData(true);
}

// The clipboard's text after a click on "Copy".
inline std::string Copied(viewexport::TExportForm* form)
{
    ui::SetClipboardText("before");
    QTest::mouseClick(form->CopyBtn, Qt::LeftButton);
    return ui::GetClipboardText().str();
}

// The first rows of the grid's page as text, the header unquoted: tab
// between cells, CR LF after every row.
inline std::string GridText(const viewexport::TExportForm* form, int rows)
{
    std::string text;
    const int cols = static_cast<int>(form->Table().Header().size());
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += '\t';
            text += form->GridText(c, r).toStdString();
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace exporttest
