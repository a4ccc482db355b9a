/* The version constants, declared and read as a C program would: they link from C and hold the
   values their declarations promise. */
#include <stdio.h>
#include <string.h>

extern const double Vestiquarion_macOSVersionNumber;
extern const unsigned char Vestiquarion_macOSVersionString[];

int main(void) {
  static const char want[] = "@(#)PROGRAM:Vestiquarion_macOS  PROJECT:Vestiquarion-1\n";
  const int right =
      Vestiquarion_macOSVersionNumber == 1.0 && memcmp(Vestiquarion_macOSVersionString, want, sizeof want) == 0;
  puts(right ? "version constants ok" : "version constants WRONG");
  return right ? 0 : 1;
}
