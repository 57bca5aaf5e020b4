#pragma once

#include <QComboBox>

// A pop-up for entries longer than the room a side panel gives it: closed,
// it shows the chosen entry shortened with an ellipsis and the whole entry
// as its tooltip; open, its list is wide enough for every entry whole.
class QKElidingComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit QKElidingComboBox(QWidget* parent = nullptr);

    // The text the closed pop-up shows for its current entry.
    QString shownText() const;
    // Width the open list needs to show every entry whole.
    int listWidthNeeded() const;

    void showPopup() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRoom() const;
};
