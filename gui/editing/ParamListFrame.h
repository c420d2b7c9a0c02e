#pragma once
// The parameter list of the components window: a stand-in until the
// component editing windows are built.

#include "CallLog.h"

#include <QWidget>

class TParamListFrame : public QWidget {
    Q_OBJECT
public:
    explicit TParamListFrame(QWidget* parent);

    // Set while the owner rebuilds what the frame shows: no painting.
    bool m_noPaint = false;
    void UpdateParams();

    ui::CCallLog m_calls;
};
