#pragma once
// Scope: the instrument window. It finds the oscilloscopes on the bench
// over VISA, identifies the selected one and shows its channels, drives
// its acquisition and offers a console for raw commands. A view on the
// session and configuration models; every exchange opens and closes its
// sessions.

#include "CallLog.h"
#include "Form.h"
#include "ScopeConfig.h"
#include "ScopeSession.h"
#include "ScopeText.h"
#include "WaveGenSignal.h"

#include <functional>

class CCmp;
class CTrace;
class CXMLNode;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
namespace ui {
class TAction;
class TPaintBox;
}

class TScopeForm : public ui::TForm, private CScopeConfigView {
    Q_OBJECT
public:
    explicit TScopeForm(QWidget* parent);
    ~TScopeForm() override;

    // The link's session state and what it knows of the instrument.
    CScopeSession& Session() { return m_session; }
    CScopeConfig& Config() { return m_config; }
    int Maker() const { return m_session.m_maker; }

    bool Connect();
    void Disconnect();
    bool SendCommand(const char* command, bool retry);
    AnsiString GetReadStr() const { return m_session.GetReadStr(); }
    bool SetTimeOut(int ms);
    bool WriteStatus(int status);
    bool ReadStatus(int status);
    void AddScopeLog(const AnsiString& text);
    void RefreshScope();
    void SelectInstrument(int index);
    void ReadConfig();
    void ReadScope();
    bool SerializeScope(CXMLNode* node);
    // The status bar's text.
    QString StatusText() const;

    // Handlers that the script words call too; each ignores its sender.
    void RefreshActionExecute(QObject* sender);
    void UpdateActionExecute(QObject* sender);
    void ReadActionExecute(QObject* sender);
    void RunActionExecute(QObject* sender);
    void SingleActionExecute(QObject* sender);
    void StopActionExecute(QObject* sender);
    void ImageActionExecute(QObject* sender);
    void WriteActionExecute(QObject* sender);
    void SettingsActionExecute(QObject* sender);
    // The console line: Enter sends, Escape empties; a handled key becomes 0.
    void LogComboBoxKeyPress(QObject* sender, char& key);

    // Reads the checked channels, pods and buses into Scope traces of the
    // active document; a failure is told in a box unless a script runs.
    void ReadData();
    // Fetches the instrument's display into the Screenshot page.
    void ReadScreenshot();
    // The shown picture to the clipboard (0) or a BMP, JPG or PNG file (1-3).
    void CopyImage(int tag);
    // The digital channels of bus b's bit list as a set (bit n for Dn).
    int GetBusMask(int bus) const;
    // The channel panels: the selected channel into its group box, and
    // each edit sent to the instrument at once (none: prepared locally).
    void AnalogSelect(int index);
    void DigitalSelect(int index);
    void BusSelect(int index);
    void AnalogCheckListBoxClickCheck();
    void DigitalCheckListBoxClickCheck();
    void BusCheckListBoxClickCheck();
    void AllAnalogBtnClick(int tag);
    void AllDigBtnClick(int tag);
    void AllBusBtnClick(int tag);
    void AnalogLabelEnter();
    void AnalogScaleEnter();
    void AnalogOffsetEnter();
    void DigitalLabelEnter();
    void DigitalPositionEnter();
    void ShowLabelsCheckBoxClick();
    void SetBusBitsLists(int index);
    void SendBusBits(int index);
    void BusAddBitBtnClick();
    void BusRemoveBitBtnClick();
    void BusClearBitsBtnClick();
    void BusLabelEnter();
    void BusPositionEnter();
    void BusUnsignComboBoxChange();
    void SegmCheckBoxClick();
    void SegmCountEnter();
    void SegmIndexListBoxClick();
    void FastFrameCheckBoxClick();
    void FastFrameCountEnter();
    // The wave generator: sends what was prepared last.
    void WGSend();
    // Prepares the waveform from the source and redraws the preview; with
    // layout also shows the source kind's rows.
    void UpdateWG(bool layout);
    // The wave generator's source component (null: none), a change of a
    // component's parameters for its preview, and its source trace; only
    // while the window is shown with that source kind.
    void SetCmp(CCmp* cmp);
    void UpdateCmp(CCmp* cmp);
    void SetTrace(CTrace* trace);
    void WGSourceComboBoxChange();
    void WGEditChange();
    void WGCheckBoxClick();
    void WGInterpolateCheckBoxClick();
    void DrawWG();
    // The source, looked up again at each use: null once it is deleted.
    CCmp* WGCmp() const;
    CTrace* WGTrace() const;
    const SWaveGen& WaveGenPrepared() const { return m_wg; }
    int m_wgCmpId = 0;
    int m_wgTraceHandle = 0;
    SWaveGen m_wg;

    // Set once the window opened an instrument; the main window clears it.
    bool& m_used;
    bool m_firstShow = true;
    bool m_reading = false;
    bool m_updating = false;
    bool m_blackBackground = false;
    bool m_expandWindow = true;
    bool m_useScopeScale = false;
    bool m_useScopeColor = false;
    int m_traceMode = 0;
    int m_busUnsigned = 0;
    bool m_autoMode = true;
    int m_pointsMode = 0;
    int m_wgSource = 0;
    int m_wgPoints = 100;
    double m_wgStart = 0.0;
    double m_wgEnd = 1.0;

    QToolBar* ScopeToolBar;
    QToolButton* ReadToolButton;
    QToolButton* ReadAgilentToolButton;
    QToolButton* RunToolButton;
    QToolButton* RunLeCroyToolButton;
    QMenu* ScopeRunPopupMenu;
    QMenu* ScopeReadPopupMenu;
    ui::TAction* RefreshAction;
    ui::TAction* ReadAction;
    ui::TAction* RunAction;
    ui::TAction* RunLeCroyAction;
    ui::TAction* SingleAction;
    ui::TAction* StopAction;
    ui::TAction* ImageAction;
    ui::TAction* UpdateAction;
    ui::TAction* WriteAction;
    ui::TAction* SettingsAction;
    QTabWidget* PageControl;
    QWidget* InstrTabSheet;
    QWidget* ScopeTabSheet;
    QWidget* DataTabSheet;
    QWidget* WGTabSheet;
    QWidget* LogTabSheet;
    QPushButton* ResourcesBtn;
    QListWidget* ResourcesListBox;
    QTabWidget* ScopePageControl;
    QWidget* AnalogTabSheet;
    QWidget* DigitalTabSheet;
    QWidget* BusTabSheet;
    QWidget* SegmTabSheet;
    QWidget* FastFrameTabSheet;
    QWidget* SequenceTabSheet;
    QListWidget* AnalogCheckListBox;
    QLabel* AnalogLabelLabel;
    QLineEdit* AnalogLabelEdit;
    QLabel* AnalogScaleLabel;
    QLineEdit* AnalogScaleEdit;
    QLabel* AnalogOffsetLabel;
    QLineEdit* AnalogOffsetEdit;
    QCheckBox* ShowLabelsCheckBox;
    QGroupBox* AnalogGroupBox;
    QLabel* AnalogColorPanel;
    QPushButton* AllAnalogBtn;
    QPushButton* NoAnalogBtn;
    QListWidget* DigitalCheckListBox;
    QGroupBox* DigitalGroupBox;
    QLineEdit* DigitalLabelEdit;
    QComboBox* DigitalPositionComboBox;
    QPushButton* AllDigBtn;
    QPushButton* NoDigBtn;
    QListWidget* BusCheckListBox;
    QGroupBox* BusGroupBox;
    QLineEdit* BusLabelEdit;
    QComboBox* BusPositionComboBox;
    QComboBox* BusUnsignComboBox;
    QListWidget* BusBitsListBox;
    QListWidget* BusBitsSourceListBox;
    QPushButton* BusAddBitBtn;
    QPushButton* BusRemoveBitBtn;
    QPushButton* BusClearBitsBtn;
    QPushButton* AllBusBtn;
    QPushButton* NoBusBtn;
    QCheckBox* SegmCheckBox;
    QLineEdit* SegmCountEdit;
    QListWidget* SegmIndexListBox;
    QCheckBox* FastFrameCheckBox;
    QLineEdit* FastFrameCountEdit;
    QScrollArea* ScreenshotArea;
    QLabel* ScreenshotImage;
    QPushButton* ReadScreenshotBtn;
    QMenu* ScopeImagePopupMenu;
    QCheckBox* WGCheckBox;
    QCheckBox* WGInterpolateCheckBox;
    QComboBox* WGSourceComboBox;
    QLineEdit* WGNameEdit;
    QLineEdit* WGPointsEdit;
    QLineEdit* WGStartEdit;
    QLineEdit* WGEndEdit;
    QPlainTextEdit* WGFunctionMemo;
    QPlainTextEdit* WGListMemo;
    QLabel* WGPreviewLabel;
    QLabel* WGNameLabel;
    QLabel* WGPointsLabel;
    QLabel* WGStartLabel;
    QLabel* WGEndLabel;
    ui::TPaintBox* WGPaintBox;
    QPlainTextEdit* LogMemo;
    QComboBox* LogComboBox;
    QPushButton* ClearLogBtn;
    QLabel* ScopeStatusBar;
    QTimer* StartTimer;

    ui::CCallLog m_calls;

    // The wave generator's output and source kind (0..3, checked by the
    // caller), as the script words set them.
    void WGState(bool on);
    void WGSource(int kind);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildPages();
    void FormShow();
    void StartTimerTimer();
    void ResourcesListBoxClick();
    void AdaptToInstrument();
    void Acquire(int action);
    void ScopeActionUpdate(ui::TAction* action);
    void ShowScopePage(QWidget* page, bool on);
    void BuildChannelPages();
    void BuildWaveGenPage();
    // Clears the log, connects, runs body and says "OK" when it succeeded;
    // the sessions are closed again. False when it did not succeed.
    bool PanelAction(const std::function<bool()>& body);
    bool Send(const AnsiString& command) { return SendCommand(command.c_str(), true); }
    // Sends header + " " + text and header + "?"; the reply in reply.
    bool SetAndAsk(const AnsiString& header, const AnsiString& text, AnsiString& reply);
    bool LabelAction(ScopeChannel kind, int index, const AnsiString& text, AnsiString& label);
    void SendChangedChecks(QListWidget* list, ScopeChannel kind, bool* (TScopeForm::*flag)(int));
    bool* AnalogShown(int i);
    bool* DigitalShown(int i);
    bool* BusShown(int i);
    void LabelEnter(ScopeChannel kind, QListWidget* list, QLineEdit* edit);
    void AnalogValueEnter(ScopeValue value, QLineEdit* edit);

    void AnalogEntry(int index, const AnsiString& text, bool shown) override;
    void DigitalEntry(int index, const AnsiString& text, bool shown) override;
    void BusEntry(int index, const AnsiString& text, bool shown) override;
    void AnalogDone() override;
    void DigitalDone() override;
    void BusDone() override;
    void ShowLabels(bool on) override;
    void Segments(bool on, const AnsiString& countText, int count, int selected) override;
    void FastFrame(bool on, const AnsiString& countText) override;
    void WaveGen(bool on, bool interpolate, bool interpolateRead) override;

    CScopeSession m_session;
    CScopeConfig m_config;
    QAction* m_readPlain = nullptr;
    QAction* m_readAgilent = nullptr;
    QAction* m_runPlain = nullptr;
    QAction* m_runLeCroy = nullptr;
};

extern TScopeForm* ScopeForm;
