#include "gltest.h"

TEST_F(GLTest, ClearsAndReadsBack) {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_TRUE(Near(ReadPixel(10, 10), 255, 0, 0));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(glCreateShader, nullptr);
  EXPECT_NE(glGenFramebuffersEXT, nullptr);
}
