#pragma once
// What the import tests through the program share: the file dialog
// answered with full paths as a user types them, and a trace's points.

#include "Data.h"
#include "Trace.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace importprogram {

// The files typed into the dialog's name field (in its folder of the
// last); the dialog's result, Cancel without files.
inline int AnswerFiles(QFileDialog* dialog, const std::vector<std::string>& files)
{
    if (files.empty())
        return ui::mrCancel;
    QString typed;
    for (const std::string& f : files) {
        const size_t slash = f.find_last_of('/');
        dialog->setDirectory(QString::fromStdString(f.substr(0, slash)));
        typed += "\"" + QString::fromStdString(f.substr(slash + 1)) + "\" ";
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(edit, nullptr);
    if (!edit)
        return ui::mrCancel;
    edit->setText(files.size() == 1 ? typed.mid(1, typed.size() - 3) : typed.trimmed());
    return ui::mrOk;
}

// The (x, y) points of the trace's data set of run -1.
inline std::vector<std::pair<double, double>> Points(CTrace* trace)
{
    std::vector<std::pair<double, double>> points;
    CData* data = trace->GetData(-1);
    for (int k = 0; data && k < data->m_count; ++k) {
        double x = 0, y = 0;
        data->GetDataAt(k, &x, &y, false);
        points.emplace_back(x, y);
    }
    return points;
}

}  // namespace importprogram
