/*
 * Converts "description|patterns" filter strings into Qt's form and supplies the Qt-backed
 * DialogService that Dialogs() returns unless SetDialogs installed a replacement. The service is
 * one global pointer, so a replacement applies to the whole program until it is reset with
 * nullptr.
 */
#include "ui/DialogService.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace vidava {

QString QtNameFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  // A filter without a bar is passed on unchanged.
  if (parts.size() < 2) return filter;
  static const QRegularExpression shown(R"(^(.*)\(([^()]*)\)\s*$)");
  QStringList filters;
  // Parts are taken in pairs; an odd last part without patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    QStringList patterns;
    // The regex takes a parenthesised group at the end of the description as shown patterns: "Text
    // files (*.txt)" gives "Text files" and *.txt.
    const QRegularExpressionMatch match = shown.match(description);
    if (match.hasMatch()) {
      description = match.captured(1).trimmed();
      patterns = match.captured(2).split(' ', Qt::SkipEmptyParts);
    }
    patterns += parts[i + 1].split(';', Qt::SkipEmptyParts);
    // Duplicates are matched case-sensitively, so *.txt and *.TXT both stay.
    patterns.removeDuplicates();
    filters << description + " (" + patterns.join(' ') + ")";
  }
  // Qt separates whole filters with ";;".
  return filters.join(";;");
}

namespace {

class QtDialogs : public DialogService {
 public:
  void Message(QWidget* parent, const QString& text, const QString& caption) override {
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
  }
  bool Confirm(QWidget* parent, const QString& text, const QString& caption) override {
    return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  }
  QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt) override {
    QFileDialog dialog(parent, QString(), QString(), QtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultExt);
    // A cancelled dialog returns an empty string, which callers take as cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  }
  QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt) override {
    QFileDialog dialog(parent, QString(), QString(), QtNameFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExt);
    // Callers ask their own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  }
  void ShowError(QWidget* parent, const QString& text) override {
    QMessageBox::critical(parent, QString(), text, QMessageBox::Ok);
  }
};

QtDialogs qtDialogs;
// current is never null, because SetDialogs maps nullptr back to qtDialogs.
DialogService* current = &qtDialogs;

}  // namespace

DialogService& Dialogs() {
  return *current;
}

void SetDialogs(DialogService* service) {
  current = service ? service : &qtDialogs;
}

}  // namespace vidava
