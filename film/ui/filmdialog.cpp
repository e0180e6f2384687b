/*
 * Collects a film's choices, checks them, and runs the film job on the long-job pool while the
 * shell's busy window shows progress and offers a cancel. showFor reuses one dialog per main
 * window, and chooseBaby fills the baby and period lists; picking a period sets the date range.
 * start validates the choices and asks for a file, then run starts MakeFilm with a fresh
 * FilmToken. Progress arrives on the worker thread and is queued back to this object. When the
 * watcher finishes, finished closes the busy window, reports the outcome and emits filmEnded;
 * m_running blocks a second run until then.
 */
#include "film/ui/filmdialog.h"

#include "base/background.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/babyselector.h"
#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kCaption = QStringLiteral("生成成长视频");
// At most this many skipped photo names are listed; any beyond it become one ellipsis line.
constexpr int kSkippedListed = 10;

QString EffectName(TransitionEffect effect)
{
    switch (effect) {
    case TransitionEffect::RevealFromLeft:
        return QStringLiteral("从左向右展开");
    case TransitionEffect::RevealFromRight:
        return QStringLiteral("从右向左展开");
    case TransitionEffect::RevealOutFromMiddle:
        return QStringLiteral("从中间向两边展开");
    case TransitionEffect::RevealInFromSides:
        return QStringLiteral("从两边向中间展开");
    case TransitionEffect::RevealFromTop:
        return QStringLiteral("从上向下展开");
    case TransitionEffect::ExpandInFromSides:
        return QStringLiteral("从两边向中间伸展");
    case TransitionEffect::UnrollFromLeft:
        return QStringLiteral("从左向右卷开");
    case TransitionEffect::ExpandFromTop:
        return QStringLiteral("从上向下伸展");
    case TransitionEffect::UnrollFromBottom:
        return QStringLiteral("从下向上卷开");
    case TransitionEffect::RevealFromMiddleHorizontal:
        return QStringLiteral("从中间向上下展开");
    }
    // Reached only for a value outside the listed ones, which gives the combo entry an empty name.
    return {};
}

QString SkippedText(const QStringList &skipped)
{
    // For 13 skipped photos the text gives the count 13, then the first 10 names one per line,
    // then the ellipsis line.
    QString text = QStringLiteral("\n\n以下 %1 张照片无法读取，没有放进视频：\n").arg(skipped.size());
    text += skipped.mid(0, kSkippedListed).join(QLatin1Char('\n'));
    if (skipped.size() > kSkippedListed)
        text += QStringLiteral("\n……");
    return text;
}

QDateEdit *NewDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

} // namespace

FilmDialog::FilmDialog(AppContext &context, Shell &shell, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("FilmDialog"));
    setWindowTitle(kCaption);
    buildControls();
    // The target travels as a watcher property, so the finished handler knows which file the
    // completed job wrote.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { finished(m_watcher.property("target").toString()); });
}

FilmDialog::~FilmDialog()
{
    // Asks a running job to stop, then blocks until it returns. The worker therefore never calls
    // the progress callback, which captures this, after the dialog is gone.
    if (m_token)
        m_token->cancel();
    m_watcher.waitForFinished();
}

FilmDialog *FilmDialog::showFor(AppContext &context, Shell &shell, const QString &babyName)
{
    // The dialog is found as a direct child of the main window by object name. A new one is
    // parented to that window, so the next call finds it and reuses it.
    auto *dialog = shell.window()->findChild<FilmDialog *>(QStringLiteral("FilmDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new FilmDialog(context, shell, shell.window());
    // While a film runs, the dialog stays hidden and keeps its choices, and the baby is not
    // changed under the running job.
    if (dialog->isRunning()) {
        context.prompter().show(shell.window(), QStringLiteral("正在生成成长视频，请等它完成后再试。"),
                                Prompter::Icon::Information);
        return dialog;
    }
    dialog->chooseBaby(babyName);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void FilmDialog::buildControls()
{
    m_baby = new QComboBox(this);
    m_baby->setObjectName(QStringLiteral("FilmBaby"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("FilmPeriod"));
    m_from = NewDateEdit(QStringLiteral("FilmFrom"), this);
    m_to = NewDateEdit(QStringLiteral("FilmTo"), this);
    m_hold = new QDoubleSpinBox(this);
    m_hold->setObjectName(QStringLiteral("FilmHold"));
    m_hold->setRange(FilmSettings::kShortestHold, FilmSettings::kLongestHold);
    m_hold->setSingleStep(0.1);
    m_hold->setDecimals(1);
    m_hold->setValue(1.0);
    m_hold->setSuffix(QStringLiteral(" 秒"));
    m_effect = new QComboBox(this);
    m_effect->setObjectName(QStringLiteral("FilmTransition"));
    m_effect->addItem(QStringLiteral("十种效果轮流"));
    // Item 0 carries no data and means every effect in turn. Items 1 to kLength carry the effect
    // as an int, which settings() reads back.
    for (int position = 1; position <= TransitionCycle::kLength; ++position) {
        const TransitionEffect effect = TransitionCycle::effectAt(position);
        m_effect->addItem(EffectName(effect), int(effect));
    }
    m_corner = new QCheckBox(QStringLiteral("在右下角写上日期和年龄"), this);
    m_corner->setObjectName(QStringLiteral("FilmCorner"));
    m_corner->setChecked(true);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("FilmSize"));
    m_size->addItem(QStringLiteral("1080p（1920×1080）"), FilmSettings::fullHd());
    m_size->addItem(QStringLiteral("720p（1280×720）"), FilmSettings::hd());

    auto *days = new QHBoxLayout;
    days->addWidget(m_from);
    days->addWidget(new QLabel(QStringLiteral("至"), this));
    days->addWidget(m_to);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("宝宝"), m_baby);
    form->addRow(QStringLiteral("时段"), m_period);
    form->addRow(QString(), days);
    form->addRow(QStringLiteral("每张照片停留"), m_hold);
    form->addRow(QStringLiteral("切换效果"), m_effect);
    form->addRow(QString(), m_corner);
    form->addRow(QStringLiteral("画面大小"), m_size);

    auto *buttons = new QDialogButtonBox(this);
    m_start = buttons->addButton(QStringLiteral("生成"), QDialogButtonBox::AcceptRole);
    m_start->setObjectName(QStringLiteral("FilmStart"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilmDialog::start);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // activated fires only on a user pick, so the index changes that fillPeriods makes in code do
    // not re-enter these slots.
    connect(m_baby, &QComboBox::activated, this, &FilmDialog::fillPeriods);
    connect(m_period, &QComboBox::activated, this, &FilmDialog::periodChosen);
}

void FilmDialog::chooseBaby(const QString &name)
{
    // The baby list is rebuilt on each showing. An unknown name leaves whichever entry
    // FillBabySelector made current.
    FillBabySelector(m_baby, m_context.dm);
    if (const int index = m_baby->findText(name); index >= 0)
        m_baby->setCurrentIndex(index);
    fillPeriods();
}

void FilmDialog::fillPeriods()
{
    m_periods = FilmPeriodsOf(m_context.dm, m_context.dm.BabyIdByName(m_baby->currentText()));
    m_period->clear();
    for (const FilmPeriod &period : m_periods)
        m_period->addItem(period.label);
    // The custom-dates entry always sits last, at index m_periods.size(). With no periods it is
    // index 0, which is the one chosen.
    m_period->addItem(QStringLiteral("自选日期"));
    // The latest calendar year: what a parent makes a film of most often.
    m_period->setCurrentIndex(std::max(0, int(m_periods.size()) - 1));
    periodChosen();
}

void FilmDialog::periodChosen()
{
    const int index = m_period->currentIndex();
    // Any index past the stored periods is the custom-dates entry. With three periods, index 3
    // enables both date edits; indices 0 to 2 disable them and copy that period's first and last
    // day.
    const bool chosenDays = index < 0 || index >= m_periods.size();
    m_from->setEnabled(chosenDays);
    m_to->setEnabled(chosenDays);
    if (!chosenDays) {
        m_from->setDate(m_periods[index].first);
        m_to->setDate(m_periods[index].last);
    }
}

FilmSettings FilmDialog::settings() const
{
    FilmSettings settings;
    settings.frameSize = m_size->currentData().toSize();
    settings.holdSeconds = m_hold->value();
    // Index 0, every effect in turn, leaves settings.effect at the FilmSettings default.
    if (m_effect->currentIndex() > 0)
        settings.effect = TransitionEffect(m_effect->currentData().toInt());
    settings.cornerText = m_corner->isChecked();
    return settings;
}

// The checks run in order, and each stops at its own message: a chosen baby, a from date not after
// the to date, at least one photo in range, and finally a save target. An empty target ends
// without a run.
void FilmDialog::start()
{
    Prompter &prompter = m_context.prompter();
    const int babyId = m_context.dm.BabyIdByName(m_baby->currentText());
    if (!BabyChosen(babyId, prompter, this))
        return;
    if (m_from->date() > m_to->date()) {
        prompter.show(this, QStringLiteral("开始日期不能晚于结束日期。"), Prompter::Icon::Warning);
        return;
    }
    const QList<FilmPhoto> photos = FilmPhotosOf(m_context.dm, babyId, m_from->date(), m_to->date());
    if (photos.isEmpty()) {
        prompter.show(this, QStringLiteral("%1 至 %2 没有%3的照片，请选择其他时段。")
                                .arg(m_from->date().toString(QStringLiteral("yyyy-MM-dd")),
                                     m_to->date().toString(QStringLiteral("yyyy-MM-dd")), m_baby->currentText()),
                      Prompter::Icon::Information);
        return;
    }
    const QString target = chooseTarget();
    if (!target.isEmpty())
        run(photos, target);
}

QString FilmDialog::chooseTarget()
{
    const QString suggested = QStringLiteral("%1成长视频_%2.mp4").arg(m_baby->currentText(), m_period->currentText());
    QString target = m_context.files().saveFile(this, QStringLiteral("保存成长视频"), suggested,
                                                 QStringLiteral("MP4 视频 (*.mp4)"));
    // Adds .mp4 unless the name already ends in it, in any letter case: "a.MP4" stays as it is,
    // while "a" becomes "a.mp4" and "a.mov" becomes "a.mov.mp4".
    if (!target.isEmpty() && QFileInfo(target).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".mp4");
    return target;
}

void FilmDialog::run(const QList<FilmPhoto> &photos, const QString &target)
{
    hide();
    m_running = true;
    // Each run gets a new token. The cancel connection and the job capture it by shared pointer
    // rather than through this.
    m_token = std::make_shared<FilmToken>();
    // Called on the worker thread. The queued call carries a copy of the progress to the GUI
    // thread, and Qt drops it if this is destroyed first.
    m_token->onProgress = [this](const FilmProgress &progress) {
        QMetaObject::invokeMethod(this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
    };
    TForm13 &busy = m_shell.busyWindow();
    busy.showJob(QStringLiteral("正在生成成长视频…"), int(photos.size()));
    m_cancel = connect(&busy, &TForm13::cancelRequested, this, [token = m_token] { token->cancel(); });
    m_watcher.setProperty("target", target);
    // settings() reads widgets, so it is evaluated here on the GUI thread. photos, settings and
    // target are captured by value for the worker.
    m_watcher.setFuture(QtConcurrent::run(LongJobPool(), [photos, settings = settings(), target, token = m_token] {
        return MakeFilm(photos, settings, target, *token);
    }));
}

void FilmDialog::showProgress(const FilmProgress &progress)
{
    // A queued progress call can land after finished has cleared m_running; it is then ignored
    // instead of updating the closed busy window.
    if (m_running)
        m_shell.busyWindow().setJobProgress(progress.done, progress.photos,
                                            QStringLiteral("正在把照片合成视频"));
}

void FilmDialog::finished(const QString &target)
{
    // The cancel connection is cut first, so the busy window can no longer cancel a token whose
    // job has already ended.
    disconnect(m_cancel);
    m_shell.busyWindow().closeBusy();
    m_running = false;
    const FilmResult result = m_watcher.result();
    Prompter &prompter = m_context.prompter();
    QWidget *parent = m_shell.window();
    switch (result.outcome) {
    // A film written with skipped photos still counts as written, but it is reported with the
    // warning icon and the skipped list. The length is shown with one decimal.
    case FilmResult::Outcome::Written:
        prompter.show(parent,
                      QStringLiteral("成长视频已生成：\n%1\n共 %2 张照片，时长 %3 秒。")
                              .arg(QDir::toNativeSeparators(target))
                              .arg(result.photosShown)
                              .arg(result.seconds, 0, 'f', 1)
                          + (result.skipped.isEmpty() ? QString() : SkippedText(result.skipped)),
                      result.skipped.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Warning);
        break;
    case FilmResult::Outcome::Cancelled:
        prompter.show(parent, QStringLiteral("已取消，没有生成视频。"), Prompter::Icon::Information);
        break;
    case FilmResult::Outcome::Failed:
        prompter.show(parent, QStringLiteral("成长视频没有生成：%1").arg(result.error) +
                                  (result.skipped.isEmpty() ? QString() : SkippedText(result.skipped)),
                      Prompter::Icon::Warning);
        break;
    }
    // Emitted only after the message call, so listeners get the result once the user has been
    // told.
    Q_EMIT filmEnded(result);
}
