/*
 * Lets the user pick customer contacts from a list and mail each of them the same subject and
 * body. The constructor lays out the picker, the filter and sort combos and the subject and body
 * boxes, then fills the picker's full list through ReadListAll. Choosing a sort entry reloads that
 * list. Sending turns each selected line that yields an address into a message and passes the
 * batch to batchmail::SendAll, with the window's other controls disabled until it returns. Closing
 * is refused while the progress reports a running batch.
 */
#include "output/CustomemailtFrm1.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "output/BatchMail.h"
#include "output/ListPicker.h"
#include "output/OutputWindows.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CustomemailtFrm1::CustomemailtFrm1(const QPixmap& titlePicture, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomemailtFrm1"));
    Image1 = new QLabel(this);
    Image1->setPixmap(titlePicture);
    Command1[0] = new QPushButton(LoadResString(str::SendButton), this);
    Command1[1] = new QPushButton(LoadResString(str::ExitButton), this);
    picker = new ListPicker(this, Command1[0], false);
    Combo2 = new QComboBox(this);
    for (int id : {str::OrderByCustomerCode, str::OrderByCustomerShortName, str::OrderByCompanyAddress})
        Combo2->addItem(LoadResString(id));
    Frame1 = new QFrame(this);
    for (auto& c : Combo1)
        c = new QComboBox(Frame1);
    for (const char* entry : {"客戶分類", "客戶級別", "客戶簡稱"})
        Combo1[0]->addItem(QString::fromUtf8(entry));
    Command3 = new QPushButton(LoadResString(str::QuickFindButton), this);
    SkinLabel1[0] = new QLabel(LoadResString(str::AllCustomers), this);
    SkinLabel1[1] = new QLabel(LoadResString(str::SelectedCustomers), this);
    txtSubject = new QLineEdit(this);
    txtNewMessage = new QPlainTextEdit(this);
    setWindowTitle(LoadResString(str::CustomerBatchMail));

    auto* filters = new QHBoxLayout(Frame1);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addWidget(Combo1[0]);
    filters->addWidget(Combo1[1]);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, 1, 3);
    grid->addWidget(Frame1, 1, 0);
    grid->addWidget(Combo2, 1, 2);
    grid->addLayout(picker->SearchRow(Command3), 2, 0);
    grid->addWidget(SkinLabel1[0], 3, 0);
    grid->addWidget(SkinLabel1[1], 3, 2);
    picker->PlaceLists(grid, 4);
    grid->addWidget(new QLabel(QStringLiteral("主旨"), this), 5, 0, 1, 3);
    grid->addWidget(txtSubject, 6, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("內文"), this), 7, 0, 1, 3);
    grid->addWidget(txtNewMessage, 8, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1[0]);
    buttons->addWidget(Command1[1]);
    sendProgress = new batchmail::SendProgress(this);
    buttons->addWidget(sendProgress, 1);
    buttons->addStretch();
    grid->addLayout(buttons, 9, 0, 1, 3);

    // Any activation of the sort combo rebuilds the full list through ReadListAll.
    connect(Combo2, &QComboBox::activated, this, [this] { ReadListAll(); });
    connect(Command1[0], &QPushButton::clicked, this, [this] { 發信(); });
    connect(Command1[1], &QPushButton::clicked, this, &QWidget::close);

    resize(vb::TwipsToPixels(10350), vb::TwipsToPixels(7290));
    CenterInMDI(this);
    // The full list is filled once here, after the picker's lists have been placed in the grid.
    ReadListAll();
}

void CustomemailtFrm1::ReadListAll()
{
    // One line per contact, read as the list shows them (see PickerList).
    const db::Statement q{QStringLiteral("Select RV12.RV120,RV12.RV121,RV12A.RV12A0,RV12A.rv12a1,RV12A.RV12A2,RV12A.RV12A6 "
                                         "From RV12,RV12A Where RV12.RV120=RV12A.RV12A0 "),
                          {}};
    // BlockReader reads the joined rows through gConn. The lambda turns each row into one list
    // line, and returning nullopt leaves the row out. Columns are read by their position in the
    // SELECT: 1 is RV121, 3 is rv12a1 and 5 is RV12A6.
    picker->lstAll->setSource(BlockReader(gConn, q), [](db::Recordset& rs) -> std::optional<QString> {
        const QString shortName = vb::Nz(rs.value(1));
        // A row whose short name is empty or only spaces gets no line, so such contacts never
        // appear in the list.
        if (vb::Trim(shortName).isEmpty())
            return std::nullopt;
        return batchmail::ContactLine(shortName, vb::Nz(rs.value(3)), vb::Nz(rs.value(5)));
    });
}

void CustomemailtFrm1::發信()
{
    // Nothing is sent unless ConfirmSubjectAndBody accepts the current subject and body.
    if (!batchmail::ConfirmSubjectAndBody(txtSubject->text(), txtNewMessage->toPlainText()))
        return;
    std::vector<mail::Message> messages;
    for (const QString& line : picker->Selected()) {
        const std::optional<QString> address = batchmail::AddressOfLine(line);
        // A selected line from which AddressOfLine gets no address is skipped silently, so the
        // batch can be shorter than the selection.
        if (!address)
            continue;
        mail::Message m;
        // The whole trimmed list line becomes the recipient name, not just the short name.
        m.recipientName = vb::Trim(line);
        m.recipientAddress = *address;
        m.subject = txtSubject->text();
        m.body = txtNewMessage->toPlainText();
        messages.push_back(m);
    }
    // Everything but the progress and its stop waits for the end of the batch.
    std::vector<std::pair<QWidget*, bool>> controls;
    // Only direct children are switched. Each one's earlier state is recorded, so a control that
    // was already disabled stays disabled after the batch.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls.emplace_back(w, w->isEnabled());
        w->setEnabled(w == sendProgress);
    }
    mail::SendmailTransport agent;
    // A transport set on the window is used when there is one; otherwise the local sendmail agent
    // sends. SendAll returns only at the end of the batch, and then each recorded control gets its
    // earlier state back.
    batchmail::SendAll(messages, transport ? *transport : agent, *sendProgress);
    for (const auto& [w, enabled] : controls)
        w->setEnabled(enabled);
}

void CustomemailtFrm1::closeEvent(QCloseEvent* event)
{
    if (sendProgress->Running())
        event->ignore();  // the batch is still going through the list
    else
        QWidget::closeEvent(event);
}
