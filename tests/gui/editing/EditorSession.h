#pragma once
// Shows a value editor modally the way its caller does, lets the test act
// as the user on the shown form, and answers the message boxes and file
// dialogs the form opens meanwhile: boxes with OK (kept with caption and
// text), file dialogs with the session's file.

#include "GuiTest.h"
#include "Modal.h"

#include <QMessageBox>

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

}  // namespace editor_session
