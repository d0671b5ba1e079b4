/*
 * Lays out a pane as a title bar of fixed height above a client area that takes the rest. The
 * constructor builds both parts and keeps a layout for each, which descendants fill with their
 * tools and content.
 */
#include "FrTitled.h"

#include "UFontHelper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TTitledFrame::TTitledFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTitled"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(TitleHeight);
    auto* panel = new QVBoxLayout(pnlTitle);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    // Made without a parent; addLayout below places it in the panel, which then owns it.
    fTitleLayout = new QHBoxLayout;
    fTitleLayout->setContentsMargins(4, 0, 2, 0);
    fTitleLayout->setSpacing(4);
    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Without this the label would guess the format, and a title with tags in it could be rendered
    // as rich text.
    lblTitle->setTextFormat(Qt::PlainText);
    QFont font = lblTitle->font();
    TFontHelper::SetDefaultBaseFont(font);
    font.setBold(true);
    lblTitle->setFont(font);
    fTitleLayout->addWidget(lblTitle);
    // The stretch takes the spare width, so widgets appended after it sit at the right edge.
    fTitleLayout->addStretch(1);
    // The title row gets the height that the line below it leaves of the fixed 27 pixels.
    panel->addLayout(fTitleLayout, 1);
    bvlTop = new QFrame(pnlTitle);
    bvlTop->setObjectName(QStringLiteral("bvlTop"));
    bvlTop->setFrameShape(QFrame::HLine);
    bvlTop->setFrameShadow(QFrame::Sunken);
    panel->addWidget(bvlTop);
    outer->addWidget(pnlTitle);

    // The client area takes all the room below the title, also while it is still empty.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    client->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fClientLayout = new QVBoxLayout(client);
    fClientLayout->setContentsMargins(0, 0, 0, 0);
    fClientLayout->setSpacing(0);
    outer->addWidget(client, 1);
}

QString TTitledFrame::Title() const
{
    return lblTitle->text();
}

void TTitledFrame::SetTitle(const QString& title)
{
    lblTitle->setText(title);
}
