<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CoreText</name>
    <message>
        <source>Disconected </source>
        <translation>Déconnecté </translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Connexion ...</translation>
    </message>
    <message>
        <source>%1 cps </source>
        <translation>%1 cps </translation>
    </message>
    <message>
        <source>%1 deg. </source>
        <translation>%1° </translation>
    </message>
    <message>
        <source>%1 µA </source>
        <translation>%1 µA </translation>
    </message>
    <message>
        <source>%1 V </source>
        <translation>%1 V </translation>
    </message>
    <message>
        <source>%1 min.</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>&lt;%1 min.</source>
        <translation>&lt;%1 min</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>Au repos</translation>
    </message>
    <message>
        <source>Idle (press reset to enable changes)</source>
        <translation>Au repos (Réinit. pour modifier)</translation>
    </message>
    <message>
        <source>Scanning </source>
        <translation>Balayage </translation>
    </message>
    <message>
        <source>Scanning %1 deg to %2 deg</source>
        <translation>Balayage %1° à %2°</translation>
    </message>
    <message>
        <source>Scan paused </source>
        <translation>Balayage en pause </translation>
    </message>
    <message>
        <source>Scan paused %1 deg to %2 deg</source>
        <translation>En pause %1° à %2°</translation>
    </message>
    <message>
        <source>Repositioning to %1 deg</source>
        <translation>Positionnement à %1°</translation>
    </message>
    <message>
        <source>Unconditional scannig</source>
        <translation>Balayage libre</translation>
    </message>
    <message>
        <source>Moving arm</source>
        <translation>Bras en mouvement</translation>
    </message>
    <message>
        <source>Pause unconditional scan</source>
        <translation>Balayage libre en pause</translation>
    </message>
    <message>
        <source>Adjusting</source>
        <translation>Ajustage</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Étalonnage grossier de l’angle</translation>
    </message>
    <message>
        <source>Live at %1/%2  [deg/sec]</source>
        <translation>Direct à %1/%2  [°/s]</translation>
    </message>
    <message>
        <source>%1/%2  [deg/sec]</source>
        <translation>%1/%2  [°/s]</translation>
    </message>
    <message>
        <source>%1 deg, ----</source>
        <translation>%1°, ----</translation>
    </message>
    <message>
        <source>%1 deg, %2 cps</source>
        <translation>%1°, %2 cps</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>n. d.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>DHV</source>
        <translation>DHV</translation>
    </message>
    <message>
        <source>RRS</source>
        <translation>RRS</translation>
    </message>
    <message>
        <source>FS</source>
        <translation>FS</translation>
    </message>
    <message>
        <source>DP</source>
        <translation>DP</translation>
    </message>
    <message>
        <source>FT</source>
        <translation>FT</translation>
    </message>
    <message>
        <source>XRTC</source>
        <translation>XRTC</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Taux</translation>
    </message>
    <message>
        <source>[cps]</source>
        <translation>[cps]</translation>
    </message>
    <message>
        <source>E. S. %1</source>
        <translation>E. S. %1</translation>
    </message>
    <message>
        <source>Detector HV</source>
        <translation>HT du détecteur</translation>
    </message>
    <message>
        <source>Rotary radiator selection</source>
        <translation>Choix du radiateur rotatif</translation>
    </message>
    <message>
        <source>Filter selection</source>
        <translation>Choix du filtre</translation>
    </message>
    <message>
        <source>Detector position</source>
        <translation>Position du détecteur</translation>
    </message>
    <message>
        <source>Filter thicknes</source>
        <translation>Épaisseur du filtre</translation>
    </message>
    <message>
        <source>X-ray tube current</source>
        <translation>Courant du tube</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector HV</source>
        <translation>Taux de comptage selon la HT du détecteur</translation>
    </message>
    <message>
        <source>Radiation counts vs. Rotary radiator selection</source>
        <translation>Taux de comptage selon le radiateur rotatif</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter selection</source>
        <translation>Taux de comptage selon le filtre</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector position</source>
        <translation>Taux de comptage selon la position du détecteur</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter thickness</source>
        <translation>Taux de comptage selon l’épaisseur du filtre</translation>
    </message>
    <message>
        <source>Radiation counts vs. X-ray tube current</source>
        <translation>Taux de comptage selon le courant du tube</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>HT détecteur [V]</translation>
    </message>
    <message>
        <source>Filter thickness [mm]</source>
        <translation>Épaisseur du filtre [mm]</translation>
    </message>
    <message>
        <source>X-ray tube current [µA]</source>
        <translation>Courant du tube [µA]</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Raie</translation>
    </message>
    <message>
        <source>FWHM [°]</source>
        <translation>LMH [°]</translation>
    </message>
    <message>
        <source>Height [cps]</source>
        <translation>Hauteur [cps]</translation>
    </message>
    <message>
        <source>Net area [counts]</source>
        <translation>Aire nette [coups]</translation>
    </message>
    <message>
        <source>u(net area) [counts]</source>
        <translation>u(aire nette) [coups]</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Coupé</translation>
    </message>
    <message>
        <source> not set (rtg.ini [Support] phone)</source>
        <translation> non renseigné (rtg.ini [Support] phone)</translation>
    </message>
    <message>
        <source>%1 deg to %2 deg</source>
        <translation>%1° à %2°</translation>
    </message>
    <message>
        <source>Area [counts]</source>
        <translation>Aire [coups]</translation>
    </message>
    <message>
        <source>unidentified</source>
        <translation>non identifiée</translation>
    </message>
    <message>
        <source>Gaussian</source>
        <translation>gaussien</translation>
    </message>
    <message>
        <source>Lorentzian</source>
        <translation>lorentzien</translation>
    </message>
    <message>
        <source>pseudo-Voigt</source>
        <translation>pseudo-Voigt</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>coupé</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak)</source>
        <translation>d = %1 ± %2 pm (ajusté sur %3 pic)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks)</source>
        <translation>d = %1 ± %2 pm (ajusté sur %3 pics)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (ajusté sur %3 pic avec le zéro du bras, dont l&apos;incertitude ajoute %4 pm)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (ajusté sur %3 pics avec le zéro du bras, dont l&apos;incertitude ajoute %4 pm)</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: within its uncertainty</source>
        <translation>le zéro du bras est décalé de %1 ± %2° en 2θ : dans son incertitude</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: calibrate it in Setup</source>
        <translation>le zéro du bras est décalé de %1 ± %2° en 2θ : étalonnez-le dans Réglages</translation>
    </message>
    <message>
        <source>√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV (Rydberg energy %7 eV)</source>
        <translation>√E = a (Z − σ) : a = %1 ± %2 √eV, σ = %3 ± %4 ; a² = %5 ± %6 eV (énergie de Rydberg %7 eV)</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, no tabulated K edge near</source>
        <translation>Seuil à 2θ = %1 ± %2° : λ = %3 ± %4 pm, E = %5 ± %6 keV, aucun seuil K tabulé à proximité</translation>
    </message>
    <message>
        <source>The scan holds %1 angles but %2 rates</source>
        <translation>Le balayage contient %1 angles mais %2 taux</translation>
    </message>
    <message>
        <source>The dwell time is %1 s: a reading needs a dwell time above %2 s</source>
        <translation>Le temps par pas est de %1 s : une lecture exige un temps par pas supérieur à %2 s</translation>
    </message>
    <message>
        <source>The angular step is %1°: a scan needs a step above %2°</source>
        <translation>Le pas angulaire est de %1° : un balayage exige un pas supérieur à %2°</translation>
    </message>
    <message>
        <source>The angle 2θ = %1° lies outside %2° to %3°</source>
        <translation>L&apos;angle 2θ = %1° est hors de %2° à %3°</translation>
    </message>
    <message>
        <source>The angles are not in increasing order at 2θ = %1°</source>
        <translation>Les angles ne sont pas croissants à 2θ = %1°</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counting rate is never negative</source>
        <translation>Le taux à 2θ = %1° est de %2 cps : un taux de comptage n’est jamais négatif</translation>
    </message>
    <message>
        <source>The crystal&apos;s spacing is %1 pm: it must be above %2 pm</source>
        <translation>La distance interréticulaire du cristal est de %1 pm : elle doit dépasser %2 pm</translation>
    </message>
    <message>
        <source>The dead time is %1 µs: it must be %2 µs or more</source>
        <translation>Le temps mort est de %1 µs : il doit valoir au moins %2 µs</translation>
    </message>
    <message>
        <source>The instrument&apos;s line width is %1°: it must be above %2°</source>
        <translation>La largeur de raie de l&apos;appareil est de %1° : elle doit dépasser %2°</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counter with a dead time of %3 µs cannot count that many</source>
        <translation>Le taux à 2θ = %1° est de %2 cps : un compteur avec un temps mort de %3 µs ne peut pas compter autant</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, %7 K edge (%8 keV)</source>
        <translation>Seuil à 2θ = %1 ± %2° : λ = %3 ± %4 pm, E = %5 ± %6 keV, seuil K de %7 (%8 keV)</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, no filter</source>
        <translation>2θ de %1° à %2° par pas de %3°, %4 s par pas, HT %5 V, sans filtre</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, %6 filter %7 mm</source>
        <translation>2θ de %1° à %2° par pas de %3°, %4 s par pas, HT %5 V, filtre %6 de %7 mm</translation>
    </message>
    <message>
        <source>the arm&apos;s zero is taken as %1 ± %2° in 2θ: one line cannot fit it; u(d) includes it</source>
        <translation>le zéro du bras est supposé à %1 ± %2° en 2θ : une seule raie ne peut pas l&apos;ajuster ; u(d) l&apos;inclut</translation>
    </message>
    <message>
        <source>dead-time correction for a non-paralysable counter, n = m / (%1 − mτ): rates raised by up to %2 %</source>
        <translation>correction du temps mort d&apos;un compteur non paralysable, n = m / (%1 − mτ) : taux augmentés jusqu&apos;à %2 %</translation>
    </message>
    <message>
        <source>dead-time correction for a paralysable counter, m = n e^(−nτ): rates raised by up to %1 %</source>
        <translation>correction du temps mort d&apos;un compteur paralysable, m = n e^(−nτ) : taux augmentés jusqu&apos;à %1 %</translation>
    </message>
    <message>
        <source>the same angles fit d = %1 ± %2 pm with the arm&apos;s zero at %3 ± %4° as well, reading %5 for %6: nothing measured tells the two readings apart</source>
        <translation>les mêmes angles conviennent aussi bien à d = %1 ± %2 pm avec le zéro du bras à %3 ± %4°, en lisant %5 au lieu de %6 : rien de mesuré ne départage les deux lectures</translation>
    </message>
    <message>
        <source>Plateau %1 to %2 V, slope %3 ± %4 % per %5 V: work at %6 V</source>
        <translation>Plateau de %1 à %2 V, pente %3 ± %4 % par %5 V : travailler à %6 V</translation>
    </message>
    <message>
        <source>%1 filter: μ = %2 ± %3 /mm, half-value thickness %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</source>
        <translation>Filtre %1 : μ = %2 ± %3 /mm, épaisseur de demi-atténuation %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</translation>
    </message>
    <message>
        <source>τ = %1 ± %2 µs (non-paralysable; paralysable: %3 ± %4 µs); at %5 µA the rate is %6 % below linear</source>
        <translation>τ = %1 ± %2 µs (non paralysable ; paralysable : %3 ± %4 µs) ; à %5 µA le taux de comptage est %6 % sous la droite</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different detector HVs; the table has %2</source>
        <translation>Pas d&apos;ajustement : il faut des lignes à %1 hautes tensions du détecteur différentes ; le tableau en a %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different tube currents; the table has %2</source>
        <translation>Pas d&apos;ajustement : il faut des lignes à %1 courants du tube différents ; le tableau en a %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different filter thicknesses; the table has %2</source>
        <translation>Pas d&apos;ajustement : il faut des lignes à %1 épaisseurs du filtre différentes ; le tableau en a %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs at least %1 rows; the table has %2</source>
        <translation>Pas d&apos;ajustement : il faut au moins %1 lignes ; le tableau en a %2</translation>
    </message>
    <message>
        <source>No fit: no plateau among the rows: the rate never levels off</source>
        <translation>Pas d&apos;ajustement : aucun plateau dans les lignes, le taux de comptage ne se stabilise jamais</translation>
    </message>
    <message>
        <source>No fit: no row has a filter: choose the filter in the rows&apos; Filter column</source>
        <translation>Pas d&apos;ajustement : aucune ligne n&apos;a de filtre ; le filtre doit figurer dans la colonne FS</translation>
    </message>
    <message>
        <source>No fit: the rows do not fall off with the thickness: no attenuation to fit</source>
        <translation>Pas d&apos;ajustement : le taux de comptage ne baisse pas avec l&apos;épaisseur, aucune atténuation</translation>
    </message>
    <message>
        <source>No fit: the rates do not grow with the tube current: no dead time to fit</source>
        <translation>Pas d&apos;ajustement : le taux de comptage ne croît pas avec le courant du tube, aucun temps mort</translation>
    </message>
</context>
<context>
    <name>EvaluationPlot</name>
    <message>
        <source>Counting rate [cps]</source>
        <translation>Taux de comptage [cps]</translation>
    </message>
    <message>
        <source>Transmission T</source>
        <translation>Transmission T</translation>
    </message>
    <message>
        <source>Arm angle 2θ</source>
        <translation>Angle du bras 2θ</translation>
    </message>
    <message>
        <source>Bragg angle θ</source>
        <translation>Angle de Bragg θ</translation>
    </message>
    <message>
        <source>Wavelength λ</source>
        <translation>Longueur d’onde λ</translation>
    </message>
    <message>
        <source>Energy E</source>
        <translation>Énergie E</translation>
    </message>
    <message>
        <source>Edge: E = %1 ± %2 keV</source>
        <translation>Seuil : E = %1 ± %2 keV</translation>
    </message>
    <message>
        <source>, %1 K edge (%2 keV)</source>
        <translation>, seuil K de %1 (%2 keV)</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Transmission of %1 against %2</source>
        <translation>Transmission de %1 par rapport à %2</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 en fonction de %2</translation>
    </message>
</context>
<context>
    <name>LanguageName</name>
    <message>
        <source>English</source>
        <translation>Français</translation>
    </message>
</context>
<context>
    <name>PlotPainter</name>
    <message>
        <source>RANGE</source>
        <translation>PLAGE</translation>
    </message>
    <message>
        <source>FILTER</source>
        <translation>FILTRE</translation>
    </message>
    <message>
        <source>RADIATOR</source>
        <translation>RADIATEUR</translation>
    </message>
</context>
<context>
    <name>ScanFileDialogs</name>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG</source>
        <translation>Fichier de mesure KAVRO (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG|Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>Fichier de mesure KAVRO (*.RTG)|*.RTG|Fichier texte (*.txt)|*.txt|Classeur Excel|*.xlsx</translation>
    </message>
    <message>
        <source>KAVRO scan record file (*.RTG)|*.RTG</source>
        <translation>Fichier de balayage KAVRO (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>Error while saveing data.</source>
        <translation>Erreur lors de l’enregistrement des données.</translation>
    </message>
</context>
<context>
    <name>Worksheet</name>
    <message>
        <source>Names:</source>
        <translation>Noms :</translation>
    </message>
</context>
<context>
    <name>kavro::BeamControls</name>
    <message>
        <source>Filter:</source>
        <translation>Filtre :</translation>
    </message>
    <message>
        <source>The filter in the beam, recorded with every scan</source>
        <translation>Le filtre dans le faisceau, enregistré avec chaque balayage</translation>
    </message>
    <message>
        <source>The filter&apos;s thickness</source>
        <translation>L’épaisseur du filtre</translation>
    </message>
    <message>
        <source>Radiator:</source>
        <translation>Radiateur :</translation>
    </message>
    <message>
        <source>The rotary radiator: in an angle scan the crystal sees its fluorescence</source>
        <translation>Le radiateur rotatif : dans un balayage angulaire, le cristal voit sa fluorescence</translation>
    </message>
</context>
<context>
    <name>kavro::ControlStrip</name>
    <message>
        <source>Dwell time [s] </source>
        <translation>Temps/pas [s] </translation>
    </message>
    <message>
        <source>Angular res. [deg]</source>
        <translation>Résol. ang. [°]</translation>
    </message>
    <message>
        <source>0.5 deg</source>
        <translation>0,5°</translation>
    </message>
    <message>
        <source>0.2 deg</source>
        <translation>0,2°</translation>
    </message>
    <message>
        <source>0.1 deg</source>
        <translation>0,1°</translation>
    </message>
    <message>
        <source>0.05 deg</source>
        <translation>0,05°</translation>
    </message>
    <message>
        <source>Experiment Length</source>
        <translation>Durée mesure</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>50 cps</source>
        <translation>50 cps</translation>
    </message>
    <message>
        <source>100 cps</source>
        <translation>100 cps</translation>
    </message>
    <message>
        <source>200 cps</source>
        <translation>200 cps</translation>
    </message>
    <message>
        <source>500 cps</source>
        <translation>500 cps</translation>
    </message>
    <message>
        <source>1000 cps</source>
        <translation>1000 cps</translation>
    </message>
    <message>
        <source>2000 cps</source>
        <translation>2000 cps</translation>
    </message>
    <message>
        <source>5000 cps</source>
        <translation>5000 cps</translation>
    </message>
    <message>
        <source>10000 cps</source>
        <translation>10000 cps</translation>
    </message>
    <message>
        <source>20000 cps</source>
        <translation>20000 cps</translation>
    </message>
    <message>
        <source>50000 cps</source>
        <translation>50000 cps</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>HT détecteur [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>HT</translation>
    </message>
    <message>
        <source>Turn HV on/off</source>
        <translation>HT marche/arrêt</translation>
    </message>
</context>
<context>
    <name>kavro::DiagnosticsWindow</name>
    <message>
        <source>About and diagnostics</source>
        <translation>À propos et diagnostic</translation>
    </message>
    <message>
        <source>kavro %1: operator program for the KAVRO X-ray apparatus</source>
        <translation>kavro %1 : programme de commande de l’appareil à rayons X KAVRO</translation>
    </message>
    <message>
        <source>Examine again</source>
        <translation>Réexaminer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Examining the converters ...</source>
        <translation>Examen des convertisseurs ...</translation>
    </message>
    <message>
        <source>This program holds its link to the apparatus; no converter is greeted while it does.</source>
        <translation>Ce programme tient sa liaison avec l’appareil ; aucun convertisseur n’est interrogé entre-temps.</translation>
    </message>
    <message>
        <source>The examination failed: %1</source>
        <translation>L’examen a échoué : %1</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>The report below stays in English, for support.</source>
        <translation>Le rapport ci-dessous reste en anglais, pour l’assistance.</translation>
    </message>
</context>
<context>
    <name>kavro::EvaluationWindow</name>
    <message>
        <source>Evaluation</source>
        <translation>Évaluation</translation>
    </message>
    <message>
        <source>Tick scans to overlay them on the shown one</source>
        <translation>Cochez des balayages pour les superposer à celui affiché</translation>
    </message>
    <message>
        <source>Quantity along the horizontal axis</source>
        <translation>Grandeur sur l’axe horizontal</translation>
    </message>
    <message>
        <source>Crystal whose plane spacing converts angles to wavelengths</source>
        <translation>Cristal dont la distance interréticulaire convertit les angles en longueurs d’onde</translation>
    </message>
    <message>
        <source>Typed spacing</source>
        <translation>Distance saisie</translation>
    </message>
    <message>
        <source>Plane spacing d of the crystal in pm</source>
        <translation>Distance interréticulaire d du cristal en pm</translation>
    </message>
    <message>
        <source>Anode of the tube whose lines identify the peaks</source>
        <translation>Anode du tube dont les raies identifient les pics</translation>
    </message>
    <message>
        <source>As recorded, else Cu</source>
        <translation>Comme enregistré, sinon Cu</translation>
    </message>
    <message>
        <source>Diffraction order: for the axis, and the only one tried in identifying</source>
        <translation>Ordre de diffraction : pour l’axe, et le seul essayé pour l’identification</translation>
    </message>
    <message>
        <source>Scan whose peaks the table lists and exports</source>
        <translation>Balayage dont le tableau liste et exporte les pics</translation>
    </message>
    <message>
        <source>Click a peak to mark it on the plot</source>
        <translation>Cliquez sur un pic pour le marquer sur le graphique</translation>
    </message>
    <message>
        <source>Save the peak table as CSV or as an Excel workbook</source>
        <translation>Enregistrer le tableau des pics en CSV ou en classeur Excel</translation>
    </message>
    <message>
        <source>Export ta&amp;ble...</source>
        <translation>Exporter le &amp;tableau...</translation>
    </message>
    <message>
        <source>Save the plot as a PNG, SVG or PDF file</source>
        <translation>Enregistrer le graphique en fichier PNG, SVG ou PDF</translation>
    </message>
    <message>
        <source>Export p&amp;lot...</source>
        <translation>Exporter le &amp;graphique...</translation>
    </message>
    <message>
        <source>Clos&amp;e</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>&amp;Axis</source>
        <translation>&amp;Axe</translation>
    </message>
    <message>
        <source>C&amp;rystal</source>
        <translation>&amp;Cristal</translation>
    </message>
    <message>
        <source>S&amp;pacing</source>
        <translation>&amp;Distance</translation>
    </message>
    <message>
        <source>A&amp;node</source>
        <translation>A&amp;node</translation>
    </message>
    <message>
        <source>&amp;Order</source>
        <translation>&amp;Ordre</translation>
    </message>
    <message>
        <source>&amp;Scans</source>
        <translation>&amp;Balayages</translation>
    </message>
    <message>
        <source>Pea&amp;ks of</source>
        <translation>&amp;Pics de</translation>
    </message>
    <message>
        <source>Absorption</source>
        <translation>Absorption</translation>
    </message>
    <message>
        <source>Show the filtered scan&apos;s counting rate over the open one&apos;s</source>
        <translation>Afficher le taux de comptage filtré rapporté au non filtré</translation>
    </message>
    <message>
        <source>&amp;Transmission view</source>
        <translation>Vue en t&amp;ransmission</translation>
    </message>
    <message>
        <source>Scan without filter</source>
        <translation>Balayage sans filtre</translation>
    </message>
    <message>
        <source>The same span scanned with the filter</source>
        <translation>La même plage mesurée avec le filtre</translation>
    </message>
    <message>
        <source>Wit&amp;hout filter</source>
        <translation>&amp;Sans filtre</translation>
    </message>
    <message>
        <source>&amp;With filter</source>
        <translation>A&amp;vec filtre</translation>
    </message>
    <message>
        <source>No absorption edge found</source>
        <translation>Aucun seuil d’absorption trouvé</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>Image PNG (*.png)|*.png|Dessin SVG (*.svg)|*.svg|Document PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Classroom</source>
        <translation>En classe</translation>
    </message>
    <message>
        <source>School, class, teacher</source>
        <translation>École, classe, enseignant</translation>
    </message>
    <message>
        <source>The first line of the printed worksheet</source>
        <translation>La première ligne de la fiche imprimée</translation>
    </message>
    <message>
        <source>How much larger fonts and lines are in the presentation</source>
        <translation>De combien police et traits sont agrandis en présentation</translation>
    </message>
    <message>
        <source>Presentation &amp;mode</source>
        <translation>&amp;Mode présentation</translation>
    </message>
    <message>
        <source>The plot alone, full screen, large and in high contrast (Esc leaves)</source>
        <translation>Le graphique seul, en plein écran, en grand et très contrasté (Échap pour sortir)</translation>
    </message>
    <message>
        <source>Pr&amp;int worksheet...</source>
        <translation>&amp;Imprimer la fiche...</translation>
    </message>
    <message>
        <source>One page for the class: conditions, plot, peak table and lines for names</source>
        <translation>Une page pour la classe : conditions, graphique, tableau des pics et lignes pour les noms</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>En-tête</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Fichier PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The worksheet could not be printed.</source>
        <translation>La fiche n&apos;a pas pu être imprimée.</translation>
    </message>
    <message>
        <source>Moseley&apos;s law needs the edges of two elements</source>
        <translation>La loi de Moseley exige les seuils de deux éléments</translation>
    </message>
    <message>
        <source>K edges: %1
%2</source>
        <translation>Seuils K : %1
%2</translation>
    </message>
    <message>
        <source>Moseley&apos;s law from the K edges of every scan with a filter against the scan without</source>
        <translation>Loi de Moseley à partir des seuils K de chaque balayage avec filtre par rapport au balayage sans</translation>
    </message>
    <message>
        <source>T &gt; 1: the scan with the filter holds more than the one without. Are the two swapped, or were they made with different tube settings?</source>
        <translation>T &gt; 1 : le balayage avec filtre compte plus que celui sans. Sont-ils inversés, ou faits avec des réglages du tube différents ?</translation>
    </message>
    <message>
        <source>%1 (without filter)</source>
        <translation>%1 (sans filtre)</translation>
    </message>
    <message>
        <source>%1 (%2 filter)</source>
        <translation>%1 (filtre %2)</translation>
    </message>
    <message>
        <source>Every scan records a filter: there is no scan without filter to divide by</source>
        <translation>Chaque balayage a un filtre : aucun balayage sans filtre pour servir de référence</translation>
    </message>
    <message>
        <source>%1 is taken as the scan without filter, but it records a %2 filter</source>
        <translation>%1 est pris comme balayage sans filtre, mais il a été fait avec un filtre %2</translation>
    </message>
    <message>
        <source>%1 is taken as the scan with filter, but it records none</source>
        <translation>%1 est pris comme balayage avec filtre, mais il a été fait sans filtre</translation>
    </message>
    <message>
        <source>worksheet</source>
        <translation>fiche</translation>
    </message>
    <message>
        <source>peaks</source>
        <translation>pics</translation>
    </message>
    <message>
        <source>evaluation</source>
        <translation>évaluation</translation>
    </message>
    <message>
        <source>CSV text, for spreadsheets in this language (*.csv)|*.csv|Excel workbook, the safe choice in any language (*.xlsx)|*.xlsx</source>
        <translation>Texte CSV, pour les tableurs dans cette langue (*.csv)|*.csv|Classeur Excel, le choix sûr dans toute langue (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>all</source>
        <translation>tous</translation>
    </message>
</context>
<context>
    <name>kavro::ExportProgress</name>
    <message>
        <source>Exporting data to Excel</source>
        <translation>Exportation des données vers Excel</translation>
    </message>
</context>
<context>
    <name>kavro::LanguageChoice</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Prend effet au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>kavro::MainWindow</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Current scan will be lost. Proceed without saving?</source>
        <translation>Le balayage en cours sera perdu. Continuer sans enregistrer ?</translation>
    </message>
    <message>
        <source>Comment is modified. Proceed without saving?</source>
        <translation>Le commentaire a été modifié. Continuer sans enregistrer ?</translation>
    </message>
    <message>
        <source>Scan save failed.</source>
        <translation>L’enregistrement du balayage a échoué.</translation>
    </message>
    <message>
        <source>Current live scan is modified. Save changes?</source>
        <translation>Le balayage en direct a été modifié. Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Scan : %1 is modified. Save changes?</source>
        <translation>Balayage %1 modifié. Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Show data under cursor</source>
        <translation>Afficher les données sous le curseur</translation>
    </message>
    <message>
        <source>Zoom X scale at cursor position</source>
        <translation>Agrandir l’axe X au curseur</translation>
    </message>
    <message>
        <source>Zoom Y scale at cursor position</source>
        <translation>Agrandir l’axe Y au curseur</translation>
    </message>
    <message>
        <source>Unyoom X scale</source>
        <translation>Rétablir l’axe X</translation>
    </message>
    <message>
        <source>Unzoom Z scale</source>
        <translation>Rétablir l’axe Y</translation>
    </message>
    <message>
        <source>Start scaning</source>
        <translation>Lancer le balayage</translation>
    </message>
    <message>
        <source>Pause scanning</source>
        <translation>Mettre le balayage en pause</translation>
    </message>
    <message>
        <source>Stop scanning</source>
        <translation>Arrêter le balayage</translation>
    </message>
    <message>
        <source>Move arm continuously down</source>
        <translation>Déplacer le bras en continu vers le bas</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg down</source>
        <translation>Bras de 0,05° vers le bas</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg up</source>
        <translation>Bras de 0,05° vers le haut</translation>
    </message>
    <message>
        <source>Move arm continuously up</source>
        <translation>Déplacer le bras en continu vers le haut</translation>
    </message>
    <message>
        <source>Turn speaker on/off</source>
        <translation>Haut-parleur marche/arrêt</translation>
    </message>
    <message>
        <source>SM</source>
        <translation>SM</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinit.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enreg.</translation>
    </message>
    <message>
        <source>Save scan</source>
        <translation>Enregistrer le balayage</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Load saved scan</source>
        <translation>Charger un balayage enregistré</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Remove current scan from a list</source>
        <translation>Retirer le balayage de la liste</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impr.</translation>
    </message>
    <message>
        <source>print current scan</source>
        <translation>Imprimer le balayage</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Go to setup dialog box</source>
        <translation>Ouvrir les réglages</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>L’imprimante n’a pas pu démarrer.</translation>
    </message>
    <message>
        <source>The printout could not be saved.</source>
        <translation>L’impression n’a pas pu être enregistrée.</translation>
    </message>
    <message>
        <source>Initializing ...</source>
        <translation>Initialisation ...</translation>
    </message>
    <message>
        <source>Correcting EEPROM data ...</source>
        <translation>Correction des données EEPROM ...</translation>
    </message>
    <message>
        <source>E&amp;valuate</source>
        <translation>&amp;Évaluer</translation>
    </message>
    <message>
        <source>Peaks, wavelengths and energies of the shown scan</source>
        <translation>Pics, longueurs d’onde et énergies du balayage affiché</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>The last scan of %1 was not saved. Open it?</source>
        <translation>Le dernier balayage du %1 n&apos;a pas été enregistré. L&apos;ouvrir ?</translation>
    </message>
    <message>
        <source>The radiator %1 is in the beam: the crystal sees its fluorescence, not the tube</source>
        <translation>Le radiateur %1 est dans le faisceau : le cristal voit sa fluorescence, pas le tube</translation>
    </message>
    <message>
        <source>Start the scan all the same?</source>
        <translation>Lancer le balayage quand même ?</translation>
    </message>
    <message>
        <source>HV is off: the detector counts nothing until HV is on</source>
        <translation>HT coupée : le détecteur ne compte rien tant que la HT est coupée</translation>
    </message>
</context>
<context>
    <name>kavro::MoveArmDialog</name>
    <message>
        <source>Move arm</source>
        <translation>Déplacer le bras</translation>
    </message>
    <message>
        <source>Destination angle [deg]</source>
        <translation>Angle cible [°]</translation>
    </message>
    <message>
        <source>Move to</source>
        <translation>Aller</translation>
    </message>
    <message>
        <source>Move arm to desired angle</source>
        <translation>Amener le bras à l’angle voulu</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>kavro::NumberRule</name>
    <message>
        <source>&quot;%1&quot; could be read two ways. Type the number without a thousands&apos; separator and with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>« %1 » peut se lire de deux façons. Saisissez le nombre sans séparateur de milliers et avec « %2 » comme séparateur décimal, par exemple %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number. Type digits with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>« %1 » n’est pas un nombre. Saisissez des chiffres avec « %2 » comme séparateur décimal, par exemple %3.</translation>
    </message>
    <message>
        <source>Type a number from %1 to %2.</source>
        <translation>Saisissez un nombre de %1 à %2.</translation>
    </message>
</context>
<context>
    <name>kavro::PrintDialog</name>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Select printer</source>
        <translation>Choisir l’imprimante</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Print comment</source>
        <translation>Imprimer la note</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Fichier PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>PDF file</source>
        <translation>Fichier PDF</translation>
    </message>
</context>
<context>
    <name>kavro::Program</name>
    <message>
        <source>(simulator: press HV first, then this button)</source>
        <translation>(simulateur : appuyez d’abord sur HT, puis sur ce bouton)</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsEditor</name>
    <message>
        <source>Regions of interest</source>
        <translation>Zones d’intérêt</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Angle début</translation>
    </message>
    <message>
        <source>End angle</source>
        <translation>Angle fin</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Invalid character</source>
        <translation>Caractère non valide</translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation>Hors limites</translation>
    </message>
    <message>
        <source>Range incomplete</source>
        <translation>Plage incomplète</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Ranges need to be modified/rearanged. Continue and modify?</source>
        <translation>Les plages doivent être modifiées ou réordonnées. Continuer et modifier ?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsPanel</name>
    <message>
        <source>Regions of interest</source>
        <translation>Zones d’intérêt</translation>
    </message>
    <message>
        <source>Edit ROI</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>Define area of interest</source>
        <translation>Définir les zones d’intérêt</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tout</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End angle</source>
        <translation>Fin</translation>
    </message>
</context>
<context>
    <name>kavro::ScalarChart</name>
    <message>
        <source>Radiation count [CPS]</source>
        <translation>Taux de comptage [cps]</translation>
    </message>
</context>
<context>
    <name>kavro::ScalarWindow</name>
    <message>
        <source>KAVRO DRIVER SCALAR MODE</source>
        <translation>KAVRO DRIVER – mode scalaire</translation>
    </message>
    <message>
        <source>Acquire data</source>
        <translation>Mesurer</translation>
    </message>
    <message>
        <source>Start measurement</source>
        <translation>Lancer la mesure</translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation>Suppr. ligne</translation>
    </message>
    <message>
        <source>Delete one data row</source>
        <translation>Supprimer une ligne de mesure</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Tout suppr.</translation>
    </message>
    <message>
        <source>Delete all data rows</source>
        <translation>Supprimer toutes les lignes</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enreg.</translation>
    </message>
    <message>
        <source>Saves data to a file</source>
        <translation>Enregistre les données dans un fichier</translation>
    </message>
    <message>
        <source>Print chart</source>
        <translation>Imprimer graphique</translation>
    </message>
    <message>
        <source>Print the chart</source>
        <translation>Imprimer le graphique</translation>
    </message>
    <message>
        <source>Independent variable</source>
        <translation>Variable indépendante</translation>
    </message>
    <message>
        <source>Select column to display on the chart</source>
        <translation>Choisir la colonne du graphique</translation>
    </message>
    <message>
        <source>Line chart</source>
        <translation>Courbe</translation>
    </message>
    <message>
        <source>Counting time [s]</source>
        <translation>Temps de comptage [s]</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>HT détecteur [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>HT</translation>
    </message>
    <message>
        <source>Rotary radiator
selection</source>
        <translation>Radiateur
rotatif</translation>
    </message>
    <message>
        <source>Filter
selection</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>Detector
position</source>
        <translation>Position du
détecteur</translation>
    </message>
    <message>
        <source>Filter
thickness [mm]</source>
        <translation>Épaisseur du
filtre [mm]</translation>
    </message>
    <message>
        <source>X-ray Tube
Current:</source>
        <translation>Courant du
tube :</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>Fichier texte (*.txt)|*.txt|Classeur Excel|*.xlsx</translation>
    </message>
    <message>
        <source>|Mosley&apos;&apos;s Law Excel spreadsheet|*.xlsx</source>
        <translation>|Classeur Excel de la loi de Moseley|*.xlsx</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Fichier PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The chart could not be printed.</source>
        <translation>Le graphique n’a pas pu être imprimé.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Scalar measurements are not saved. Save changes?</source>
        <translation>Les mesures scalaires ne sont pas enregistrées. Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Undo delete</source>
        <translation>Annuler la suppression</translation>
    </message>
    <message>
        <source>Bring back the rows deleted last</source>
        <translation>Rétablir les dernières lignes supprimées</translation>
    </message>
    <message>
        <source>The measurements are not saved. Delete all rows all the same?</source>
        <translation>Les mesures ne sont pas enregistrées. Supprimer toutes les lignes quand même ?</translation>
    </message>
    <message>
        <source>Add saved rows...</source>
        <translation>Ajouter des lignes...</translation>
    </message>
    <message>
        <source>Adds the rows of a table saved before, for one experiment measured in several lessons</source>
        <translation>Ajoute les lignes d&apos;un tableau enregistré auparavant, pour une expérience menée sur plusieurs séances</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt</source>
        <translation>Fichier texte (*.txt)|*.txt</translation>
    </message>
</context>
<context>
    <name>kavro::ScanList</name>
    <message>
        <source>View record</source>
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Live at 0.5 deg angular res.</source>
        <translation>Direct à 0,5° de résolution</translation>
    </message>
    <message>
        <source>Select record to display</source>
        <translation>Choisir la mesure à afficher</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>kavro::SetupDialog</name>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Set arm pos.</source>
        <translation>Fixer l’angle</translation>
    </message>
    <message>
        <source>Set arm angle to a given value</source>
        <translation>Fixer l’angle du bras à une valeur</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Étalonnage grossier de l’angle</translation>
    </message>
    <message>
        <source>Locate arm position.</source>
        <translation>Localiser la position du bras.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Set phys. arm rng.</source>
        <translation>Fixer la plage</translation>
    </message>
    <message>
        <source>Detector HV limit  [V]</source>
        <translation>Limite HT détect.  [V]</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>Afficher les bulles d’aide</translation>
    </message>
    <message>
        <source>Automatic coarse arm caibration</source>
        <translation>Étalonnage grossier automatique du bras</translation>
    </message>
    <message>
        <source>Execute coarse arm calibration before each ful scan</source>
        <translation>Étalonner grossièrement le bras avant chaque balayage complet</translation>
    </message>
    <message>
        <source>Warn on new experiment erases old one</source>
        <translation>Avertir avant d’effacer une mesure</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>kavro::ShareWindow</name>
    <message>
        <source>Share with the class</source>
        <translation>Partager avec la classe</translation>
    </message>
    <message>
        <source>Presentation mode</source>
        <translation>Mode présentation</translation>
    </message>
    <message>
        <source>Full screen, scaled for the projector (Esc leaves it)</source>
        <translation>Plein écran, agrandi pour le projecteur (Échap pour sortir)</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Échelle </translation>
    </message>
    <message>
        <source>Stop sharing</source>
        <translation>Arrêter le partage</translation>
    </message>
    <message>
        <source>S&amp;hare</source>
        <translation>Pa&amp;rtager</translation>
    </message>
    <message>
        <source>Show the scan to the class in their browsers</source>
        <translation>Montrer le balayage à la classe dans leurs navigateurs</translation>
    </message>
    <message>
        <source>Listening on every network interface, port %1</source>
        <translation>À l’écoute sur toutes les interfaces réseau, port %1</translation>
    </message>
    <message>
        <source>Listening on %1 only, port %2</source>
        <translation>À l’écoute sur %1 seulement, port %2</translation>
    </message>
    <message>
        <source>Not sharing</source>
        <translation>Pas de partage</translation>
    </message>
    <message>
        <source>Students connected: %1</source>
        <translation>Élèves connectés : %1</translation>
    </message>
</context>
<context>
    <name>kavro::StatusBlock</name>
    <message>
        <source>Intensity:</source>
        <translation>Taux :</translation>
    </message>
    <message>
        <source>Arm position:</source>
        <translation>Angle bras :</translation>
    </message>
    <message>
        <source>X-ray Tube Current:</source>
        <translation>Courant tube :</translation>
    </message>
    <message>
        <source>Detector HV:</source>
        <translation>HT détect. :</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>État :</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Point :</translation>
    </message>
    <message>
        <source>Opens help system</source>
        <translation>Ouvre l’aide</translation>
    </message>
    <message>
        <source> (safety copy failed)</source>
        <translation> (copie de sécurité échouée)</translation>
    </message>
</context>
<context>
    <name>kavro::SupportNotice</name>
    <message>
        <source>Please contact Morvane for support.</source>
        <translation>Pour toute assistance, contactez Morvane.</translation>
    </message>
    <message>
        <source>email: </source>
        <translation>e-mail : </translation>
    </message>
    <message>
        <source>phone:</source>
        <translation>téléphone :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnostic</translation>
    </message>
    <message>
        <source>About this program, and what stands between it and the apparatus</source>
        <translation>À propos de ce programme, et de ce qui le sépare de l’appareil</translation>
    </message>
</context>
<context>
    <name>kavro::WaitingWindow</name>
    <message>
        <source>Waiting for data, please wait ....</source>
        <translation>Attente des données, patientez ...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
</context>
</TS>
