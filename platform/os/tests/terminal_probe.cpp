// Stands in for the terminal-client library a terminal server would install beside the program.
extern "C" __attribute__((visibility("default"))) void GetTerminalClientInforamtion(char** address, char** name,
                                                                                    int* value) {
  static char client_address[] = "10.20.30.40";
  static char client_name[] = "SHOPFLOOR-7";
  *address = client_address;
  *name = client_name;
  *value = 7;
}
