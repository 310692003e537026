#pragma once

#include <QLineEdit>

// An edit with a fixed input mask (Qt's mask syntax: 9 a required digit, 0 an
// optional one) whose text() keeps the literals and reads every unfilled place
// as a blank, so that the fields sit at fixed positions: "  :  " when nothing
// is typed, " 9:30" or "09:3 " when partly filled. It is as wide as its mask
// filled in its font (never cut to "7:00"), and a click anywhere in it while
// nothing is typed starts the typing at the first place.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit(const QString &mascara, QWidget *parent = nullptr);

    // Hides QLineEdit::text on purpose: QLineEdit drops unfilled places,
    // which would move the fields.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *evento) override;

private:
    // The mask with every place filled, as the widest text it shows.
    QString m_amostra;
};
