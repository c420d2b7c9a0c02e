/*
 * Fills a dialog from the bound annotation and writes the controls back into it. FormShow copies
 * the annotation to the controls at a show, with m_updating set so that the filling isn't taken
 * for an edit. After that the check boxes, align buttons, text and rotate buttons lead to Changed,
 * which rebuilds the annotation's fields and has the view redrawn. m_annotation and m_guiTran must
 * be set before the show, since FormShow reads them; with no annotation, edits are ignored.
 */
#include "Annotate.h"

#include "Annotation.h"
#include "Data.h"
#include "Guard.h"
#include "GuiTran.h"
#include "Modal.h"
#include "PictDialog.h"
#include "QtText.h"
#include "Trace.h"
#include "Traces.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TAnnotateForm* AnnotateForm = nullptr;

TAnnotateForm::TAnnotateForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("AnnotateForm"), QStringLiteral("Edit annotation"))
{
    setMinimumSize(265, 240);
    setSizeGripEnabled(true);

    NameCheckBox = new QCheckBox(QStringLiteral("Name"), this);
    NameCheckBox->setObjectName(QStringLiteral("NameCheckBox"));
    TimeCheckBox = new QCheckBox(QStringLiteral("Time"), this);
    TimeCheckBox->setObjectName(QStringLiteral("TimeCheckBox"));
    ValueCheckBox = new QCheckBox(QStringLiteral("Value"), this);
    ValueCheckBox->setObjectName(QStringLiteral("ValueCheckBox"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    AlignLeftBtn = NewPictToolButton(bar, "AlignLeftBtn", QStringLiteral("L"), QStringLiteral("Align left"));
    AlignCenterBtn = NewPictToolButton(bar, "AlignCenterBtn", QStringLiteral("C"), QStringLiteral("Center"));
    AlignRightBtn = NewPictToolButton(bar, "AlignRightBtn", QStringLiteral("R"), QStringLiteral("Align right"));
    // The group keeps one align button down. Changed relies on this: it tests only centre and
    // right, and takes left for the rest.
    m_alignGroup = new QButtonGroup(this);
    m_alignGroup->setExclusive(true);
    for (QToolButton* b : {AlignLeftBtn, AlignCenterBtn, AlignRightBtn}) {
        b->setCheckable(true);
        m_alignGroup->addButton(b);
    }
    bar->addSeparator();
    RotateLeftBtn = NewPictToolButton(bar, "RotateLeftBtn", QStringLiteral("\u21ba"), QString());
    RotateRightBtn = NewPictToolButton(bar, "RotateRightBtn", QStringLiteral("\u21bb"), QString());

    ApplyToAllCheckBox = new QCheckBox(QStringLiteral("Apply to all annotations"), this);
    ApplyToAllCheckBox->setObjectName(QStringLiteral("ApplyToAllCheckBox"));

    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("Close"), ui::mrOk);

    auto* checks = new QHBoxLayout;
    checks->addWidget(NameCheckBox);
    checks->addWidget(TimeCheckBox);
    checks->addWidget(ValueCheckBox);
    checks->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ApplyToAllCheckBox);
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(checks);
    layout->addWidget(bar);
    layout->addWidget(TextMemo, 1);
    layout->addLayout(bottom);

    for (QCheckBox* box : {NameCheckBox, TimeCheckBox, ValueCheckBox})
        ui::Connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    // Clicks are used instead of toggles, because one switch in an exclusive group toggles two
    // buttons and would apply the change twice.
    for (QToolButton* b : {AlignLeftBtn, AlignCenterBtn, AlignRightBtn})
        ui::OnClick(b, [this] { Changed(); });
    ui::Connect(TextMemo, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    ui::OnClick(RotateLeftBtn, [this] { RotateLeftBtnClick(); });
    ui::OnClick(RotateRightBtn, [this] { RotateRightBtnClick(); });
    ui::OnClick(ApplyToAllCheckBox, [this] { ApplyToAllCheckBoxClick(); });
    resize(300, 260);
}

void TAnnotateForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Filling again then would clear "Apply to all annotations" in the middle of an
    // edit.
    if (!event->spontaneous()) {
        CentreOnScreen();
        FormShow();
    }
    ui::TForm::showEvent(event);
}

void TAnnotateForm::FormShow()
{
    // setChecked and setPlainText emit signals that lead to Changed. Without the flag the first of
    // them would write half-filled controls back into the annotation.
    m_updating = true;
    TimeCheckBox->setText(!m_guiTran || m_guiTran->m_isTran ? QStringLiteral("Time") : QStringLiteral("Frequency"));
    const int output = m_annotation ? m_annotation->m_output : 0;
    NameCheckBox->setChecked(output & aoName);
    TimeCheckBox->setChecked(output & aoX);
    ValueCheckBox->setChecked(output & aoValue);
    // 0 is centre and 1 is right; -1, like a missing annotation, gives left. Changed writes the
    // same three codes back.
    const int align = m_annotation ? m_annotation->m_align : -1;
    (align == 0 ? AlignCenterBtn : align == 1 ? AlignRightBtn : AlignLeftBtn)->setChecked(true);
    ApplyToAllCheckBox->setChecked(false);
    m_rotation = 0;
    TextMemo->setPlainText(m_annotation ? ui::ToMemo(m_annotation->m_txt) : QString());
    TextMemo->setFocus();
    m_updating = false;
}

void TAnnotateForm::Changed()
{
    if (m_updating || !m_annotation)
        return;
    CAnnotation* a = m_annotation;
    a->m_output = (NameCheckBox->isChecked() ? aoName : 0) | (TimeCheckBox->isChecked() ? aoX : 0) |
                  (ValueCheckBox->isChecked() ? aoValue : 0);
    a->m_txt = ui::FromMemo(TextMemo->toPlainText());
    a->m_align = AlignCenterBtn->isChecked() ? 0 : AlignRightBtn->isChecked() ? 1 : -1;
    if (m_rotation != 0) {
        // The mask keeps the direction within 0 to 3 both ways: 3 + 1 gives 4 & 3 = 0, and 0 - 1
        // gives -1 & 3 = 3. The pending turn is then zeroed, or the next typed letter would rotate
        // again.
        a->m_dir = (a->m_dir + m_rotation) & 3;
        m_rotation = 0;
    }
    // ApplyToAll does its own redraw, so the view is drawn here only when the box is off.
    if (ApplyToAllCheckBox->isChecked())
        ApplyToAll();
    else if (m_guiTran)
        m_guiTran->DrawTran(false);
}

void TAnnotateForm::RotateLeftBtnClick()
{
    m_rotation = -1;
    Changed();
}

void TAnnotateForm::RotateRightBtnClick()
{
    m_rotation = 1;
    Changed();
}

// Ticking the box spreads the settings at once; clearing it restores nothing.
void TAnnotateForm::ApplyToAllCheckBoxClick()
{
    if (ApplyToAllCheckBox->isChecked())
        ApplyToAll();
}

// Copies the contents flags, alignment and direction to the view's other annotations, but not the
// text. The direction is copied as a value, so after a rotation they all point the same way
// instead of each turning by one step.
void TAnnotateForm::ApplyToAll()
{
    if (!m_annotation || !m_guiTran)
        return;
    const CAnnotation* source = m_annotation;
    CTraces* traces = m_guiTran->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i) {
        CTrace* t = traces->At(i);
        for (int k = 0; k < t->GetDataSize(); ++k) {
            const CData* d = t->GetDataAt(k);
            if (!d || !d->m_annotations)
                continue;
            for (int j = 0; j < d->m_annotations->GetAnnotationsSize(); ++j) {
                CAnnotation* a = d->m_annotations->GetAnnotationAt(j);
                if (a == source)
                    continue;
                a->m_output = source->m_output;
                a->m_align = source->m_align;
                a->m_dir = source->m_dir;
            }
        }
    }
    m_guiTran->DrawTran(false);
}
