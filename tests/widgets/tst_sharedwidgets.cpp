/*
 * Exercises the shared widget helpers against a throwaway database: the browse/modify panel pair
 * that switches a grid between read-only and editable, check box and combo box settings stored in
 * the database, the baby selector and grid column lookup, the wheel blocker, file filter widening,
 * and the real file and message dialogs. Each slot builds its own TempDatabase and widgets, so
 * nothing carries over between tests. The dialog tests poll with a timer for the active modal
 * widget, record what it shows and close it, because the open or show call blocks until the dialog
 * is dismissed.
 */
#include "widgets/babyselector.h"
#include "tests/support/tempdatabase.h"
#include "widgets/clickpanel.h"
#include "widgets/datagrid.h"
#include "widgets/modepair.h"
#include "widgets/qtservices.h"
#include "widgets/recordpage.h"
#include "widgets/settingcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

class TstSharedWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modePairSwitchesTheGrid()
    {
        TempDatabase t;
        // One row is enough to give the grid a cell whose editability can be checked; the date
        // goes in as a bound parameter.
        t.dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, xmid, datee) values ('A', 1, 1, ?)"),
                    {QDate(2026, 1, 1)});
        t.dm.ADOQxiaofei.open();
        QWidget host;
        auto *grid = new DataGrid(QStringLiteral("DBGridEh2"), &host);
        grid->setDataset(&t.dm.ADOQxiaofei);
        auto *browse = new ClickPanel(QStringLiteral("xxms3"), QStringLiteral("浏览模式 "), QIcon(), &host);
        auto *modify = new ClickPanel(QStringLiteral("xxms4"), QStringLiteral("修改模式 "), QIcon(), &host);
        // Built after both panels and the grid exist; the checks that follow show it starts in
        // browse mode with the grid read-only.
        ModePair pair(browse, modify, grid);
        // The index is kept and its flags() re-read after each switch, so editability is taken
        // from the model every time.
        const QModelIndex cell = t.dm.ADOQxiaofei.index(0, t.dm.ADOQxiaofei.fieldIndex(QStringLiteral("xingmu")));
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(231, 241, 248));
        QCOMPARE(browse->background(), QColor(204, 0, 1));

        QTest::mouseClick(modify, Qt::LeftButton);
        QVERIFY(cell.flags() & Qt::ItemIsEditable);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(modify->background(), QColor(204, 0, 1));
        QCOMPARE(browse->background(), QColor(231, 241, 248));
        // A click on the panel that is already selected must not toggle back to browse mode.
        QTest::mouseClick(modify, Qt::LeftButton); // selecting the selected panel keeps the mode
        QVERIFY(pair.isModifyMode());

        // The signals are emitted directly, so the hover look is tested without moving the real
        // cursor.
        Q_EMIT browse->entered(); // hover look on the unselected panel, restored on leaving
        QCOMPARE(browse->background(), QColor(255, 112, 115));
        Q_EMIT browse->left();
        QCOMPARE(browse->background(), QColor(231, 241, 248));
        QTest::mouseClick(browse, Qt::LeftButton);
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    }

    void settingControls()
    {
        TempDatabase t;
        // A stored "2" is not "1", yet the check below expects the second box to load as checked.
        t.dm.WriteSetting(QStringLiteral("CheckBox2"), QStringLiteral("2"));
        t.dm.WriteSetting(QStringLiteral("RzComboBox12"), QStringLiteral("按日期升序"));
        QWidget dialog;
        QList<QCheckBox *> boxes;
        for (int i = 1; i <= 5; ++i) {
            boxes.append(new QCheckBox(&dialog));
            boxes.last()->setObjectName(QStringLiteral("CheckBox%1").arg(i));
            // Each box is hooked to store its value before loading happens, so the load must not
            // write back: CheckBox2 still reads "2" afterwards.
            StoreCheckBoxSetting(boxes.last(), t.dm);
        }
        dialog.show();
        // The window must be exposed for the mouse clicks below to reach the boxes.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Five boxes share the prefix; the call is expected to return an empty list here.
        QVERIFY(LoadPrefixedSettings(&dialog, t.dm, QStringLiteral("CheckBox")).isEmpty());
        QVERIFY(boxes[1]->isChecked());
        QVERIFY(!boxes[0]->isChecked());
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("CheckBox2")), QStringLiteral("2")); // loading wrote nothing
        boxes[0]->setChecked(true); // a change from code is not the user's click
        // Only user clicks store a value, so the stored value stays "0" after a change made from
        // code.
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("CheckBox1")), QStringLiteral("0"));
        QTest::mouseClick(boxes[0], Qt::LeftButton);
        // The box was already checked from code, so this click unchecks it and stores "0".
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("CheckBox1")), QStringLiteral("0")); // it was checked: now off
        boxes[0]->click(); // a second click by the user
        QCOMPARE(t.dm.ReadSetting(QStringLiteral("CheckBox1")), QStringLiteral("1"));

        QComboBox order;
        order.setObjectName(QStringLiteral("RzComboBox12"));
        order.addItems({QStringLiteral("按日期降序"), QStringLiteral("按日期升序")});
        // The key differs in letter case from the stored "RzComboBox12"; the test expects the
        // stored text to be found anyway.
        LoadComboSetting(&order, t.dm, QStringLiteral("Rzcombobox12"));
        QCOMPARE(order.currentText(), QStringLiteral("按日期升序"));
        t.dm.WriteSetting(QStringLiteral("RzComboBox12"), QStringLiteral("不存在"));
        // With no key given, the object name is used; a stored text that matches no item leaves
        // the combo with no selection, index -1.
        LoadComboSetting(&order, t.dm);
        QCOMPARE(order.currentIndex(), -1);
    }

    void babySelectorAndColumn()
    {
        TempDatabase t;
        QComboBox combo;
        combo.addItem(QStringLiteral("旧"));
        // The stale item is removed even though the empty table adds nothing, so count 0 and index
        // -1.
        FillBabySelector(&combo, t.dm);
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentIndex(), -1);
        // The first baby's id is kept and used as xmid below, so the column lookup can map it back
        // to its name.
        const int a = t.addBaby(QStringLiteral("大宝"));
        t.addBaby(QStringLiteral("二宝"));
        FillBabySelector(&combo, t.dm);
        QCOMPARE(combo.count(), 2);
        // After a refill the first baby added is selected.
        QCOMPARE(combo.currentText(), QStringLiteral("大宝"));

        t.dm.RunSql(QStringLiteral("insert into xiaofei (xingmu, jine, xmid, datee) values ('A', 1, ?, ?)"),
                    {a, QDate(2026, 1, 1)});
        t.dm.ADOQxiaofei.open();
        DataGrid grid(QStringLiteral("DBGridEh2"));
        grid.setDataset(&t.dm.ADOQxiaofei);
        grid.setColumns({{QStringLiteral("datee"), QStringLiteral("日期"), 80},
                         {QStringLiteral("xmid"), QStringLiteral("宝宝"), 60},
                         {QStringLiteral("xingmu"), QStringLiteral("项目"), 120}});
        // Column 1 holds xmid; after filling, the cell shows the baby's name instead of the stored
        // id.
        FillBabyColumn(&grid, 1, t.dm);
        QCOMPARE(grid.displayText(0, QStringLiteral("xmid")), QStringLiteral("大宝"));
        QList<DataGrid::Column> columns = grid.visibleColumns();
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[0].title, QStringLiteral("日期"));
        // This is a visual move only; visibleColumns follows the header's visual order, so xingmu
        // comes first and xmid moves to index 2 with its width of 60 unchanged.
        grid.horizontalHeader()->moveSection(2, 0); // the user moves 项目 to the front
        columns = grid.visibleColumns();
        QCOMPARE(columns[0].field, QStringLiteral("xingmu"));
        QCOMPARE(columns[2].width, 60);
    }

    void selectorsIgnoreTheMouseWheel()
    {
        QComboBox combo;
        combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
        combo.setCurrentIndex(0);
        IgnoreMouseWheel(&combo);
        // A delta of -120 is one wheel notch down, which would normally select "b".
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&combo, &wheel);
        QCOMPARE(combo.currentIndex(), 0);
    }

    void filtersAlsoMatchUpperCaseNames_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("widened");
        // Each "*.ext" is followed by its upper-case "*.EXT" inside the same parentheses.
        QTest::newRow("one kind") << QStringLiteral("图片 (*.jpg *.png)") << QStringLiteral("图片 (*.jpg *.JPG *.png *.PNG)");
        // Filters separated by ";;" are widened each on its own.
        QTest::newRow("several kinds")
            << QStringLiteral("All (*.gif *.jpg);;Bitmaps (*.bmp)")
            << QStringLiteral("All (*.gif *.GIF *.jpg *.JPG);;Bitmaps (*.bmp *.BMP)");
        // Patterns already present in upper case are not added a second time.
        QTest::newRow("already both") << QStringLiteral("图片 (*.jpg *.JPG)") << QStringLiteral("图片 (*.jpg *.JPG)");
        // A bare "*" has no extension and is left as it is.
        QTest::newRow("every file") << QStringLiteral("所有文件 (*)") << QStringLiteral("所有文件 (*)");
    }
    void filtersAlsoMatchUpperCaseNames()
    {
        QFETCH(QString, filter);
        QFETCH(QString, widened);
        QCOMPARE(FilterWithUpperCase(filter), widened);
    }

    // The real open dialog shows the folder it was asked to start in, names written in
    // capitals (cameras'), its columns with room, and comes above a window on top.
    void theRealFileChooserStartsWhereAskedAboveEveryWindow()
    {
        QTemporaryDir dir;
        // A window that stays on top is shown first, so the dialog only comes above it if it
        // carries the same hint.
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        QString folder;
        QStringList filters;
        QSize size;
        bool above = false;
        QTimer look;
        // openFile blocks inside the dialog's own event loop; the 20 ms timer keeps firing there
        // and reads the dialog once it is visible.
        look.callOnTimeout([&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            size = dialog->size();
            above = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Rejecting ends the modal loop, so openFile returns an empty string.
            dialog->reject();
        });
        look.start(20);
        QtFileChooser chooser;
        QCOMPARE(chooser.openFile(nullptr, QStringLiteral("选择图片"), dir.path(), QStringLiteral("图片 (*.jpg)")),
                 QString());
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        // The requested filter comes back widened in the same way FilterWithUpperCase widens it.
        QCOMPARE(filters, QStringList{QStringLiteral("图片 (*.jpg *.JPG)")});
        // The dialog is expected at 900×560, capped in each dimension at nine tenths of the
        // available screen; for example, a 1920×1040 area gives 1728×936, so 900×560 fits
        // unchanged.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() * 9 / 10;
        QCOMPARE(size, QSize(900, 560).boundedTo(room));
        QVERIFY(above);
    }

    // A message box comes above a window that stays on top, and its caption has room in
    // the title bar ("Pipalu", not "Pi…lu").
    void messageBoxesComeAboveEveryWindowWithTheirCaptionWhole()
    {
        // The display name supplies the caption whose width is checked below.
        QApplication::setApplicationDisplayName(QStringLiteral("Pipalu"));
        QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        onTop.show();
        int width = 0;
        bool above = false;
        QTimer look;
        // The prompter's show blocks until the box closes, so the timer reads the box from inside
        // its modal loop and then accepts it.
        look.callOnTimeout([&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            width = box->width();
            above = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->accept();
        });
        look.start(20);
        QtPrompter prompter;
        prompter.show(nullptr, QStringLiteral("好"), Prompter::Icon::None);
        QVERIFY(above);
        // The box must be at least 150 px wider than the caption text; on failure QVERIFY2 prints
        // the actual width.
        QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Pipalu")) + 150,
                 qPrintable(QString::number(width)));
    }
};

QTEST_MAIN(TstSharedWidgets)
#include "tst_sharedwidgets.moc"
