#include "app/dazozeda_app.h"

int main(int argc, char** argv) {
  dz::CDazozedaApp application;
  return application.Run(argc, argv);
}
