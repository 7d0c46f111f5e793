// The tester with the real serial link, on a pseudo-terminal that answers like a controller.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdlib>
#include <string>
#include <thread>

#include "serial/TSerialLink.h"
#include "tester/CommandBox.h"
#include "tester/TesterPanel.h"
#include "ui/LineSettings.h"

namespace vidava::tester {
namespace {

// Reads one request line from the master side (at most 3 s) and answers it.
void AnswerOneLine(int master, const std::string& reply, std::string& request) {
  QElapsedTimer clock;
  clock.start();
  char c = 0;
  while (c != '\n' && clock.elapsed() < 3000) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) == 1 && read(master, &c, 1) == 1) request += c;
  }
  if (c != '\n') return;
  EXPECT_EQ(write(master, reply.data(), reply.size()), ssize_t(reply.size()));
}

// Runs the event loop until done() holds, at most 3 s.
template <typename Done>
bool SpinUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(TesterPtyTest, ShowsTheReplyOfARealPort) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  setenv("VIDAVA_COM1", ttyname(slave), 1);

  TSerialLink link;
  TesterPanel panel(link);
  link.SetOnTrigger([&panel](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
    panel.SerialLink1Trigger(cp, msg, handle, data);
  });
  panel.OpenTester(LineChoice{});
  ASSERT_TRUE(link.Open());

  std::string request;
  std::thread responder(AnswerOneLine, master, ":01030400FA0064A6\r\n", std::ref(request));
  panel.SCOMAddr->setText("1");
  panel.SCmdBox->setCurrentIndex(0);
  panel.SFunc->setText("4700");
  panel.SDataLen->setText("2");
  panel.SendBtClick();

  SpinUntil([&] { return panel.RcvEdit->text() == ":01030400FA0064A6"; });
  responder.join();
  EXPECT_EQ(request, ":010347000002B3\r\n");
  EXPECT_EQ(panel.RcvEdit->text(), ":01030400FA0064A6");

  // A close that meets an event on its way to the window completes in the event loop.
  panel.SExitBtClick();
  EXPECT_TRUE(SpinUntil([&] { return !link.Open(); }));
  unsetenv("VIDAVA_COM1");
  close(slave);
  close(master);
}

}  // namespace
}  // namespace vidava::tester
