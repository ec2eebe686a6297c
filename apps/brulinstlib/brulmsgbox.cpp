// The error box of the installer's library: brulmsgbox CAPTION TEXT shows the text with an OK button and ends
// when it is closed. The library runs it so that the installer's own process never loads the toolkit.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const QString caption = args.size() > 1 ? args[1] : QString("Error");
  QString text = args.size() > 2 ? args[2] : QString();
  text.replace("\r\n", "\n").replace('\r', '\n');
  QMessageBox::critical(nullptr, caption, text, QMessageBox::Ok);
  return 0;
}
