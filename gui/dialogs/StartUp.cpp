/*
 * Builds and runs a twelve-page wizard that shows a few preferences as controls, each with a
 * picture of its effect, and writes them back on Finish. The constructor creates the pages, queues
 * the pictures undrawn and connects the controls to UpdateAll. Showing the form draws the queued
 * pictures, loads the controls from the global preferences and opens the first page. From then on
 * each change of page or control goes through UpdateAll, which recomputes the buttons and visible
 * pictures from the controls. The globals change nowhere but in FinishBtnClick, so leaving the
 * wizard another way keeps them as they were.
 */
#include "StartUp.h"

#include "DocHost.h"
#include "Globals.h"
#include "Guard.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "StartUpPictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

TStartUpForm* StartUpForm = nullptr;

namespace {

// The index is the scheme number used throughout: the id of a radio button, the argument of the
// picture functions and the value given to SetDefaultPreferences. A change of order here must be
// made in NewRadioGroup as well.
const char* const kSchemeNames[3] = {"White", "Black", "Gray"};
// Two of these stand side by side on the colour page: 2 × 214 plus the 8 between the columns is
// 436, which fits the 465 left of a 497 wide form after the page's margins of 16 on each side.
const QSize kColorPicture(214, 118);
const QSize kPicture(300, 160);

// Joins up to three Latin-1 literals into an object name, so Name("ColorCir", "White", "Image")
// gives ColorCirWhiteImage.
QString Name(const char* a, const char* b = "", const char* c = "")
{
    return QString::fromLatin1(a) + QString::fromLatin1(b) + QString::fromLatin1(c);
}

}  // namespace

// Shows the picture at index and hides the rest. An index outside the list, negative ones
// included, matches no picture and hides them all. The order of images must therefore be the order
// UpdateAll counts in.
void TStartUpForm::Pictures::Show(int index) const
{
    for (int i = 0; i < static_cast<int>(images.size()); ++i)
        images[i]->setVisible(i == index);
}

TStartUpForm::TStartUpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("StartUpForm"), QString())
{
    HelpContext = 3;
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    TitlePanel = new QLabel(QStringLiteral("ZQ9  Circuit Simulator"), this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    TitlePanel->setTextFormat(Qt::PlainText);
    // A label does not paint the palette's Window colour by itself; without this the white title
    // text would have no blue behind it.
    TitlePanel->setAutoFillBackground(true);
    TitlePanel->setContentsMargins(14, 0, 0, 0);
    TitlePanel->setFixedHeight(40);
    {
        QPalette colours = TitlePanel->palette();
        colours.setColor(QPalette::Window, QColor(48, 96, 168));
        colours.setColor(QPalette::WindowText, Qt::white);
        TitlePanel->setPalette(colours);
        QFont font = TitlePanel->font();
        font.setPixelSize(18);
        font.setBold(true);
        TitlePanel->setFont(font);
    }

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // Welcome.
    StartTabSheet = NewPage("StartTabSheet", "Welcome to ZQ9 Circuit Simulator!");
    {
        auto* logo = new QLabel(StartTabSheet);
        logo->setObjectName(QStringLiteral("LogoImage"));
        logo->setPixmap(startup::LogoPicture(QSize(72, 72)));
        logo->setAlignment(Qt::AlignTop);
        auto* text = new QLabel(
            QStringLiteral("This wizard sets the preferences that change ZQ9's look the most.\n\n"
                           "Move through its pages with Next and Previous. Finish applies your choices "
                           "and saves them; Cancel leaves the preferences as they are.\n\n"
                           "Everything set here can be changed later in File/Preferences..."),
            StartTabSheet);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto* row = new QHBoxLayout;
        row->addWidget(logo);
        row->addSpacing(10);
        row->addWidget(text, 1);
        auto* layout = static_cast<QVBoxLayout*>(StartTabSheet->layout());
        layout->addLayout(row);

        StartUpShape = new QFrame(StartTabSheet);
        StartUpShape->setObjectName(QStringLiteral("StartUpShape"));
        StartUpShape->setFrameShape(QFrame::Box);
        // The rule is tied to the object name set above. Without that selector the memo inside the
        // frame would inherit the border too, and renaming the frame would lose it.
        StartUpShape->setStyleSheet(QStringLiteral("#StartUpShape { border: 2px solid rgb(48, 96, 168); }"));
        StartUpMemo = new QPlainTextEdit(StartUpShape);
        StartUpMemo->setObjectName(QStringLiteral("StartUpMemo"));
        StartUpMemo->setReadOnly(true);
        StartUpMemo->setFrameShape(QFrame::NoFrame);
        StartUpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        StartUpMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        StartUpMemo->setFixedHeight(4 * fontMetrics().lineSpacing());
        auto* shape = new QVBoxLayout(StartUpShape);
        shape->setContentsMargins(6, 4, 6, 4);
        shape->addWidget(StartUpMemo);
        layout->addStretch(1);
        layout->addWidget(StartUpShape);
    }

    // The program's folder.
    ApplicationTabSheet = NewPage("ApplicationTabSheet", "Program folder");
    {
        auto* layout = static_cast<QVBoxLayout*>(ApplicationTabSheet->layout());
        NewText(ApplicationTabSheet, QStringLiteral("ZQ9 program folder:"));
        ApplicationPathEdit = new QLineEdit(ApplicationTabSheet);
        ApplicationPathEdit->setObjectName(QStringLiteral("ApplicationPathEdit"));
        ApplicationPathEdit->setReadOnly(true);
        layout->addWidget(ApplicationPathEdit);
        layout->addSpacing(8);
        NewText(ApplicationTabSheet,
                QStringLiteral("ZQ9 registers its file types and icons for the current user, without "
                               "administrator rights, so that its files open with a double click."));
        // Built on every run and shown or hidden by UpdateAll according to the program's path.
        ApplicationPFPanel = new QFrame(ApplicationTabSheet);
        ApplicationPFPanel->setObjectName(QStringLiteral("ApplicationPFPanel"));
        ApplicationPFPanel->setFrameShape(QFrame::StyledPanel);
        ApplicationPFPanel->setAutoFillBackground(true);
        QPalette colours = ApplicationPFPanel->palette();
        colours.setColor(QPalette::Window, QColor(255, 250, 205));
        ApplicationPFPanel->setPalette(colours);
        auto* warning = new QLabel(
            QStringLiteral("The program is in a \"Program Files\" folder, where the system restricts "
                           "writing, which can keep the preferences from being saved.\n\n"
                           "Move the program to another folder, for example a folder zq9 of your own."),
            ApplicationPFPanel);
        warning->setTextFormat(Qt::PlainText);
        warning->setWordWrap(true);
        (new QVBoxLayout(ApplicationPFPanel))->addWidget(warning);
        layout->addSpacing(8);
        layout->addWidget(ApplicationPFPanel);
        layout->addStretch(1);
    }

    // Colour schemes: a picture under each group.
    ColorTabSheet = NewPage("ColorTabSheet", "Color scheme");
    {
        auto* layout = static_cast<QVBoxLayout*>(ColorTabSheet->layout());
        auto* row = new QHBoxLayout;
        // Stacks one radio group over its three pictures. The pictures share one grid cell, so the
        // one that Show leaves visible takes the same place whichever scheme is chosen. They are
        // appended in scheme order, which makes the radio id the index into the list.
        auto column = [&](QGroupBox* group, Pictures& pictures, const char* prefix, bool graphs) {
            auto* images = new QGridLayout;
            for (int s = 0; s < 3; ++s) {
                QLabel* image = NewImage(ColorTabSheet, Name(prefix, kSchemeNames[s], "Image"), kColorPicture,
                                         [s, graphs] {
                                             return graphs ? startup::GraphPicture(s, startup::Legend::Shown, false,
                                                                                   kColorPicture)
                                                           : startup::SchematicPicture(s, false, kColorPicture);
                                         });
                images->addWidget(image, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
                pictures.images.push_back(image);
            }
            auto* box = new QVBoxLayout;
            box->addWidget(group);
            box->addLayout(images);
            row->addLayout(box);
        };
        // Both groups must exist before column places them. NewRadioGroup also sets the button
        // group pointer passed last, which the connections further down need.
        ColorCirRadioGroup = NewRadioGroup(ColorTabSheet, "ColorCirRadioGroup", " Schematic ", ColorCirButtons);
        ColorGraphsRadioGroup = NewRadioGroup(ColorTabSheet, "ColorGraphsRadioGroup", " Graphs  ", ColorGraphsButtons);
        column(ColorCirRadioGroup, m_cirColors, "ColorCir", false);
        row->addSpacing(8);
        column(ColorGraphsRadioGroup, m_graphColors, "ColorGraphs", true);
        layout->addLayout(row);
        layout->addStretch(1);
        NewLocation(ColorTabSheet, "Preferences/Document/Schematic, Preferences/Document/Graphs");
    }

    // Option pages with one control and one picture of its result.
    auto images = [this](QWidget* page, Pictures& pictures, std::initializer_list<const char*> choices,
                         bool twoSchemes, const std::function<QPixmap(int choice, int scheme)>& draw) {
        auto* grid = new QGridLayout;
        int choice = 0;
        for (const char* c : choices) {
            for (int s = 0; s < (twoSchemes ? 2 : 3); ++s) {
                // objectName returns a copy, so the page keeps its own name. ToolbarTabSheet with
                // choice TopRight and scheme White gives ToolbarTopRightWhiteImage.
                QLabel* image = NewImage(page, page->objectName().remove(QStringLiteral("TabSheet")) +
                                                   Name(c, kSchemeNames[s], "Image"),
                                         kPicture, [draw, choice, s] { return draw(choice, s); });
                grid->addWidget(image, 0, 0, Qt::AlignCenter);
                pictures.images.push_back(image);
            }
            ++choice;
        }
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        layout->addSpacing(6);
        layout->addLayout(grid);
        layout->addStretch(1);
    };

    ToolbarTabSheet = NewPage("ToolbarTabSheet", "Toolbars");
    {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Show toolbars on:"), ToolbarTabSheet);
        label->setTextFormat(Qt::PlainText);
        ToolbarComboBox = new QComboBox(ToolbarTabSheet);
        ToolbarComboBox->setObjectName(QStringLiteral("ToolbarComboBox"));
        // The order counts: index 1 means top only, here in the pictures, in FormShow and in
        // FinishBtnClick.
        ToolbarComboBox->addItems({QStringLiteral("Top and right"), QStringLiteral("Top")});
        row->addWidget(label);
        row->addWidget(ToolbarComboBox);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(ToolbarTabSheet->layout())->addLayout(row);
        // Two schemes make four pictures instead of six; UpdateAll shows the white one for the
        // gray scheme.
        images(ToolbarTabSheet, m_toolbars, {"TopRight", "Top"}, true,
               [](int choice, int s) { return startup::WindowPicture(s, choice == 1, kPicture); });
        NewLocation(ToolbarTabSheet, "Preferences/Application");
    }

    ComponentsTabSheet = NewPage("ComponentsTabSheet", "Components bar");
    ComponentsCheckBox =
        NewCheckBox(ComponentsTabSheet, "ComponentsCheckBox", "Show components bar as a default for new documents");
    // On comes first here, so a checked box stands for choice 0 and pictures 0 to 2, the reverse
    // of the legend style page below.
    images(ComponentsTabSheet, m_components, {"On", "Off"}, false,
           [](int choice, int s) { return startup::SchematicPicture(s, choice == 0, kPicture); });
    NewLocation(ComponentsTabSheet, "Preferences/Document/Schematic");

    Legend2TabSheet = NewPage("Legend2TabSheet", "Legend style");
    Legend2CheckBox = NewCheckBox(Legend2TabSheet, "Legend2CheckBox", "ZQ9 Ver.2 legend style");
    NewText(Legend2TabSheet, QStringLiteral("The Ver.2 style shows a color box for each trace; otherwise the "
                                            "legend's texts take the traces' colors."));
    // Off comes first, so the box being checked adds 3 to the index.
    images(Legend2TabSheet, m_legendStyles, {"Off", "On"}, false, [](int choice, int s) {
        return startup::GraphPicture(s, choice == 1 ? startup::Legend::Ver2 : startup::Legend::Shown, false,
                                     kPicture);
    });
    NewLocation(Legend2TabSheet, "Preferences/Document/Graphs/Legend/Labels");

    LegendTabSheet = NewPage("LegendTabSheet", "Legend");
    LegendCheckBox = NewCheckBox(LegendTabSheet, "LegendCheckBox", "Show legend as a default for new documents");
    images(LegendTabSheet, m_legends, {"None", "Shown", "Ver2"}, false, [](int choice, int s) {
        // The cast needs the values of startup::Legend to run None, Shown, Ver2 from 0, in step
        // with the names in the list above.
        return startup::GraphPicture(s, static_cast<startup::Legend>(choice), false, kPicture);
    });
    NewLocation(LegendTabSheet, "Preferences/Document/Graphs/Legend/Labels");

    LabelsTabSheet = NewPage("LabelsTabSheet", "Labels");
    LabelsCheckBox = NewCheckBox(LabelsTabSheet, "LabelsCheckBox", "Show labels as a default for new documents");
    // Drawn without a legend, so the two choices differ in the labels alone. As on the components
    // page, On is choice 0.
    images(LabelsTabSheet, m_labels, {"On", "Off"}, false, [](int choice, int s) {
        return startup::GraphPicture(s, startup::Legend::None, choice == 0, kPicture);
    });
    NewLocation(LabelsTabSheet, "Preferences/Document/Graphs/Labels");

    PropertiesTabSheet = NewPage("PropertiesTabSheet", "Summary");
    {
        NewText(PropertiesTabSheet, QStringLiteral("Default summary of a new schematic:"));
        auto* grid = new QGridLayout;
        // Adds a captioned edit as one grid row. The buddy link lets the label pass its focus on
        // to the edit.
        auto edit = [&](int row, const char* name, const char* caption) {
            auto* label = new QLabel(QString::fromLatin1(caption), PropertiesTabSheet);
            label->setTextFormat(Qt::PlainText);
            auto* e = new QLineEdit(PropertiesTabSheet);
            e->setObjectName(QString::fromLatin1(name));
            label->setBuddy(e);
            grid->addWidget(label, row, 0);
            grid->addWidget(e, row, 1);
            return e;
        };
        DocAuthorEdit = edit(0, "DocAuthorEdit", "Author:");
        DocOrganizationEdit = edit(1, "DocOrganizationEdit", "Organization:");
        auto* layout = static_cast<QVBoxLayout*>(PropertiesTabSheet->layout());
        layout->addLayout(grid);
        layout->addStretch(1);
        NewLocation(PropertiesTabSheet, "Preferences/Document");
    }

    HelpTabSheet = NewPage("HelpTabSheet", "Help");
    {
        auto* layout = static_cast<QVBoxLayout*>(HelpTabSheet->layout());
        // Carries the notice that the help file is missing; FormShow fills it in and hides it when
        // the file is found.
        HelpNotFoundMemo = NewNoticeMemo(QStringLiteral("HelpNotFoundMemo"), QPalette::Window);
        HelpNotFoundMemo->setParent(HelpTabSheet);
        HelpNotFoundMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        HelpNotFoundMemo->setFixedHeight(4 * fontMetrics().lineSpacing());
        QPalette colours = HelpNotFoundMemo->palette();
        colours.setColor(QPalette::Text, QColor(192, 0, 0));
        HelpNotFoundMemo->setPalette(colours);
        layout->addWidget(HelpNotFoundMemo);
        HelpLabel = NewText(HelpTabSheet, QStringLiteral("Attention first time users!"));
        HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
        QFont bold = HelpLabel->font();
        bold.setBold(true);
        HelpLabel->setFont(bold);
        layout->addSpacing(4);
        HelpMemo = NewNoticeMemo(QStringLiteral("HelpMemo"), QPalette::Window);
        HelpMemo->setParent(HelpTabSheet);
        HelpMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        HelpMemo->setPlainText(
            QStringLiteral("Help opens in ZQ9's own help window: press F1 in any window for help on it, "
                           "or use the Help menu.\n\n"
                           "The help pages are in the folder \"help\" beside the program; keep that folder "
                           "with the program when you move it."));
        layout->addWidget(HelpMemo, 1);
    }

    FilesTabSheet = NewPage("FilesTabSheet", "Schematic files");
    NewText(FilesTabSheet,
            QStringLiteral("This version of ZQ9 saves schematics in a new file format, which ZQ9 Ver.2 "
                           "cannot open.\n\n"
                           "It opens and simulates Ver.2 schematics; keep a copy of a Ver.2 schematic if "
                           "you still need to open it in Ver.2."));
    static_cast<QVBoxLayout*>(FilesTabSheet->layout())->addStretch(1);

    EndTabSheet = NewPage("EndTabSheet", "You are done!");
    NewText(EndTabSheet,
            QStringLiteral("Press Finish to set the preferences to their defaults with the choices of this "
                           "wizard, and save them.\n\n"
                           "Press Cancel to close the wizard and keep the preferences as they are.\n\n"
                           "Press Preferences... to open the preferences dialog instead."));
    static_cast<QVBoxLayout*>(EndTabSheet->layout())->addStretch(1);

    // This order is the order of Next and Previous, and m_pageIndex is an index into it. A page
    // created by NewPage but left out here can never be reached.
    TabSheetList = {StartTabSheet,  ApplicationTabSheet, ColorTabSheet,      ToolbarTabSheet,
                    ComponentsTabSheet, Legend2TabSheet, LegendTabSheet,     LabelsTabSheet,
                    PropertiesTabSheet, HelpTabSheet,    FilesTabSheet,      EndTabSheet};

    // Previous, Next and Finish carry mrNone because their handlers decide what happens; Finish
    // closes the form itself once its work is done. Cancel and Preferences... carry their results
    // and get no handler here, so neither writes a preference.
    PreviousBtn = NewButton(QStringLiteral("PreviousBtn"), QStringLiteral("Previous"), ui::mrNone);
    NextBtn = NewButton(QStringLiteral("NextBtn"), QStringLiteral("Next"), ui::mrNone);
    NextBtn->setDefault(true);
    FinishBtn = NewButton(QStringLiteral("FinishBtn"), QStringLiteral("Finish"), ui::mrNone);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    PreferencesBtn = NewButton(QStringLiteral("PreferencesBtn"), QStringLiteral("Preferences..."), ui::mrOther);
    ui::OnClick(PreviousBtn, [this] { PreviousBtnClick(); });
    ui::OnClick(NextBtn, [this] { NextBtnClick(); });
    ui::OnClick(FinishBtn, [this] { FinishBtnClick(); });

    // Connected after every page is built, because UpdateAll reads the controls of all pages at
    // once. Filling the toolbar list earlier already changed its current index, at a time when
    // most of those controls did not exist.
    const auto update = [this] { UpdateAll(); };
    // Choosing another radio button emits idToggled twice, once for the button released and once
    // for the one pressed. The double update does no harm, as UpdateAll keeps no state between
    // calls.
    ui::Connect(ColorCirButtons, &QButtonGroup::idToggled, this, update);
    ui::Connect(ColorGraphsButtons, &QButtonGroup::idToggled, this, update);
    ui::Connect(ToolbarComboBox, &QComboBox::currentIndexChanged, this, update);
    for (QCheckBox* box : {ComponentsCheckBox, Legend2CheckBox, LegendCheckBox, LabelsCheckBox})
        ui::Connect(box, &QCheckBox::toggled, this, update);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 10);
    buttons->addWidget(PreferencesBtn);
    buttons->addStretch(1);
    buttons->addWidget(PreviousBtn);
    buttons->addWidget(NextBtn);
    buttons->addSpacing(8);
    buttons->addWidget(FinishBtn);
    buttons->addWidget(CancelBtn);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(TitlePanel);
    layout->addWidget(PageControl, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);
    // Takes the larger value in each direction: a hint of 520 × 380 would give 520 × 410. The hint
    // is read before FormShow hides the optional boxes, so there is room for them when they do
    // appear.
    setFixedSize(QSize(497, 410).expandedTo(sizeHint()));
}

// Makes a page with its heading and adds it to the stack. The other helpers cast the page's layout
// to QVBoxLayout without a check, so the layout must stay of that type. They append to it, so the
// order of calls is the order from top to bottom. The heading is named after the page:
// ColorTabSheet gives ColorHeading.
QWidget* TStartUpForm::NewPage(const char* name, const char* heading)
{
    auto* page = new QWidget(PageControl);
    page->setObjectName(QString::fromLatin1(name));
    auto* title = new QLabel(QString::fromLatin1(heading), page);
    title->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("TabSheet"), QStringLiteral("Heading")));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(16);
    font.setBold(true);
    title->setFont(font);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 8, 16, 4);
    layout->addWidget(title);
    layout->addSpacing(4);
    PageControl->addWidget(page);
    return page;
}

QLabel* TStartUpForm::NewText(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    // Keeps the label from guessing the format and taking text with tags in it for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    static_cast<QVBoxLayout*>(page->layout())->addWidget(label);
    return label;
}

// Adds a grayed line telling where the same setting is found in the preferences dialog. On pages
// that end in a stretch it is called after the stretch, which keeps it at the bottom.
QLabel* TStartUpForm::NewLocation(QWidget* page, const char* where)
{
    QLabel* label = NewText(page, QStringLiteral("Location: ") + QString::fromLatin1(where));
    label->setObjectName(page->objectName().replace(QStringLiteral("TabSheet"), QStringLiteral("LocationLabel")));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(96, 96, 96));
    label->setPalette(colours);
    return label;
}

// Makes the three scheme buttons with ids 0 to 2 in the order of kSchemeNames. The button group is
// returned through buttons and belongs to the group box. No button is checked yet, so checkedId
// gives -1 until FormShow runs.
QGroupBox* TStartUpForm::NewRadioGroup(QWidget* page, const char* name, const char* caption,
                                       QButtonGroup*& buttons)
{
    auto* group = new QGroupBox(QString::fromLatin1(caption), page);
    group->setObjectName(QString::fromLatin1(name));
    buttons = new QButtonGroup(group);
    auto* layout = new QVBoxLayout(group);
    const char* const items[3] = {"Color with white background", "Color with black background", "Grayscale"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), group);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(i));
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

QCheckBox* TStartUpForm::NewCheckBox(QWidget* page, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), page);
    box->setObjectName(QString::fromLatin1(name));
    static_cast<QVBoxLayout*>(page->layout())->addWidget(box);
    return box;
}

// Makes an empty label of the final size and queues its drawing, so the layout is right before any
// picture exists. The label belongs to the page; m_undrawn holds a plain pointer to it and the
// function that draws it.
QLabel* TStartUpForm::NewImage(QWidget* page, const QString& name, QSize size, std::function<QPixmap()> draw)
{
    auto* image = new QLabel(page);
    image->setObjectName(name);
    image->setFixedSize(size);
    m_undrawn.emplace_back(image, std::move(draw));
    return image;
}

// Draws the 37 queued pictures and empties the queue, so later shows find nothing to do. A form
// that is built but never shown draws none.
void TStartUpForm::DrawPictures()
{
    for (auto& [image, draw] : m_undrawn)
        image->setPixmap(draw());
    m_undrawn.clear();
}

void TStartUpForm::showEvent(QShowEvent* event)
{
    DrawPictures();
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

// Loads the controls for a new run of the wizard. The paths, m_firstRun and m_readError must be
// set before the form is shown, as they are read here and in UpdateAll. Setting a control to a new
// value already calls UpdateAll with the others still unset or left from the last run; the call
// through ShowPage at the end settles the result.
void TStartUpForm::FormShow()
{
    // Both colour schemes start at white and the Ver.2 style starts off on each show, whatever the
    // preferences hold; the other controls take the current globals.
    ColorCirButtons->button(0)->setChecked(true);
    ColorGraphsButtons->button(0)->setChecked(true);
    ToolbarComboBox->setCurrentIndex(AppTopToolBars ? 1 : 0);
    ComponentsCheckBox->setChecked(CirComponents);
    Legend2CheckBox->setChecked(false);
    LegendCheckBox->setChecked(LegendShow);
    LabelsCheckBox->setChecked(LabelsShow);
    // Kept so that FinishBtnClick can tell an edited text from one left alone.
    m_shownAuthor = DocAuthor;
    m_shownOrganization = DocOrganization;
    DocAuthorEdit->setText(ui::toQ(DocAuthor));
    DocOrganizationEdit->setText(ui::toQ(DocOrganization));

    const bool help = QFileInfo::exists(ui::toQ(m_hlpFileName));
    HelpNotFoundMemo->setPlainText(QStringLiteral("The help file was not found:\n") + ui::toQ(m_hlpFileName) +
                                   QStringLiteral("\nInstall the program again, or copy its folder \"help\" "
                                                  "beside it."));
    // The layout closes the gap of a hidden memo.
    HelpNotFoundMemo->setVisible(!help);

    // A read error counts on a first run alone: it tells a preferences file that exists but failed
    // to load from one that was not found. On a later run the memo is cleared and its frame
    // hidden.
    if (m_firstRun && !m_readError.IsEmpty())
        StartUpMemo->setPlainText(QStringLiteral("You see this window because ZQ9 preferences file zq9.zqp "
                                                 "could not be read:\n") +
                                  ui::toQ(m_readError));
    else if (m_firstRun)
        StartUpMemo->setPlainText(
            QStringLiteral("You see this window because ZQ9 preferences file zq9.zqp was not found,\n"
                           "so most likely this is the first time ZQ9 is running on this PC."));
    else
        StartUpMemo->clear();
    StartUpShape->setVisible(m_firstRun);
    StartUpMemo->setVisible(m_firstRun);
    ShowPage(0);
}

// The index is not checked, so callers must keep it within TabSheetList; FormShow passes 0 and the
// two button handlers test the bounds first. UpdateAll comes last because it sets the buttons from
// m_pageIndex.
void TStartUpForm::ShowPage(int index)
{
    m_pageIndex = index;
    PageControl->setCurrentWidget(TabSheetList[static_cast<std::size_t>(index)]);
    UpdateAll();
}

void TStartUpForm::NextBtnClick()
{
    if (m_pageIndex + 1 < static_cast<int>(TabSheetList.size()))
        ShowPage(m_pageIndex + 1);
}

void TStartUpForm::PreviousBtnClick()
{
    if (m_pageIndex > 0)
        ShowPage(m_pageIndex - 1);
}

// Derives everything that depends on the page or the controls from scratch, so it may run at any
// time and any number of times once the constructor has finished.
void TStartUpForm::UpdateAll()
{
    // With twelve pages the last index is 11, and 11 + 1 < 12 fails, which disables Next there.
    // Finish is left alone and works from any page.
    NextBtn->setEnabled(m_pageIndex + 1 < static_cast<int>(TabSheetList.size()));
    PreviousBtn->setEnabled(m_pageIndex > 0);
    ApplicationPathEdit->setText(ui::toQ(m_exeFilePath));
    // Pos gives the place of the text within the path, so a folder such as "Program Files (x86)"
    // counts as well.
    ApplicationPFPanel->setVisible(m_exeFilePath.Pos("Program Files") > 0);

    // checkedId is -1 while no button is checked. On the first show FormShow checks a schematic
    // button before any graph button, and the update this sets off would otherwise count from -1.
    const int cir = std::max(ColorCirButtons->checkedId(), 0);
    const int graph = std::max(ColorGraphsButtons->checkedId(), 0);
    const bool ver2 = Legend2CheckBox->isChecked();
    m_cirColors.Show(cir);
    m_graphColors.Show(graph);
    // Top only with the black scheme is 1 × 2 + 1 = 3, the last of the four pictures. White and
    // gray both add 0.
    m_toolbars.Show(ToolbarComboBox->currentIndex() * 2 + (graph == 1 ? 1 : 0));
    m_components.Show((ComponentsCheckBox->isChecked() ? 0 : 3) + cir);
    m_legendStyles.Show((ver2 ? 3 : 0) + graph);
    // The Ver.2 choice from the page before matters here too: legend shown, Ver.2 on and gray give
    // 6 + 2 = 8, the last of nine. With the legend off, the Ver.2 box is ignored and the index
    // stays within 0 to 2.
    m_legends.Show((LegendCheckBox->isChecked() ? (ver2 ? 6 : 3) : 0) + graph);
    m_labels.Show((LabelsCheckBox->isChecked() ? 0 : 3) + graph);
}

// Resets the preferences to defaults, lays the wizard's choices over them, then announces and
// saves the result. The order matters: a choice written before the defaults could be overwritten
// by them.
void TStartUpForm::FinishBtnClick()
{
    const int cir = std::max(ColorCirButtons->checkedId(), 0);
    const int graph = std::max(ColorGraphsButtons->checkedId(), 0);
    const bool ver2 = Legend2CheckBox->isChecked();

    SetDefaultPreferences(0, 0);
    // The graph scheme picks the legend's colours by the colour box.
    LegendColorBox = ver2;
    // The two legend flags are set as opposites, as the wizard offers either colour boxes or
    // coloured texts. Both must be in place before the graph scheme is applied.
    LegendColorText = !ver2;
    SetDefaultPreferences(1, cir);
    SetDefaultPreferences(2, graph);
    AppTopToolBars = ToolbarComboBox->currentIndex() == 1;
    CirComponents = ComponentsCheckBox->isChecked();
    LegendShow = LegendCheckBox->isChecked();
    LabelsShow = LabelsCheckBox->isChecked();
    // Returns the original string when the edit still shows it, so a text the user left alone does
    // not go through the conversion to QString and back, which need not return the same bytes.
    const auto text = [](const QLineEdit* edit, const AnsiString& shown) {
        return edit->text() == ui::toQ(shown) ? shown : ui::fromQ(edit->text());
    };
    DocAuthor = text(DocAuthorEdit, m_shownAuthor);
    DocOrganization = text(DocOrganizationEdit, m_shownOrganization);
    // Without a document host the new values stay in the globals: no one is notified and nothing
    // is saved, yet the form still closes with mrOk.
    if (DocHost()) {
        // The trace colours may have changed with the graph scheme.
        DocHost()->NewPrefs(true);
        DocHost()->SaveLoadPreferences(true, m_prefFileName, true, true);
    }
    // Set last, so the caller sees mrOk after the globals have been updated.
    SetModalResult(ui::mrOk);
}
