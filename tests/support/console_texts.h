// What the program prints, written out here by hand: the tests compare the
// program's output with these copies, never with the program's own strings.
#pragma once

#include <string>

inline const std::string kBanner = " ------------------------------------------\n"
                                   " ORVANE V2.0 - Visualiseur de reliefs en 3D\n"
                                   " ------------------------------------------\n\n";
inline const std::string kUsage = "Veuillez utiliser la syntaxe suivante :\n"
                                  " ORVANE2 image.bmp masque.bmp\n";
inline const std::string kLoaded = "Analyse terminee.\n";
inline const std::string kNotFound = "Fichier introuvable.\n";
inline const std::string kBadResolution = "Mauvaise resolution : utilisez une image de resolution 256*256.\n";
inline const std::string kBadDepth = "Mauvais codage : utilisez une image codee sur 24 bits.\n";
inline const std::string kCompressed = "Format compresse : n'utilisez pas une image compresse.\n";

inline std::string AnalysisLines(const std::string& image, const std::string& mask)
{
    return "Analyse du fichier image  : " + image + "...\n" + "Analyse du fichier masque : " + mask + "...\n";
}
