<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CoreText</name>
    <message>
        <source>Disconected </source>
        <translation>Getrennt </translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Verbinde ...</translation>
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
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Idle (press reset to enable changes)</source>
        <translation>Bereit (Reset erlaubt Änderungen)</translation>
    </message>
    <message>
        <source>Scanning </source>
        <translation>Scan läuft </translation>
    </message>
    <message>
        <source>Scanning %1 deg to %2 deg</source>
        <translation>Scan %1° bis %2°</translation>
    </message>
    <message>
        <source>Scan paused </source>
        <translation>Scan angehalten </translation>
    </message>
    <message>
        <source>Scan paused %1 deg to %2 deg</source>
        <translation>Angehalten %1° bis %2°</translation>
    </message>
    <message>
        <source>Repositioning to %1 deg</source>
        <translation>Fahre auf %1°</translation>
    </message>
    <message>
        <source>Unconditional scannig</source>
        <translation>Freier Scan</translation>
    </message>
    <message>
        <source>Moving arm</source>
        <translation>Arm fährt</translation>
    </message>
    <message>
        <source>Pause unconditional scan</source>
        <translation>Freier Scan angehalten</translation>
    </message>
    <message>
        <source>Adjusting</source>
        <translation>Justiere</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Grobe Winkelkalibrierung</translation>
    </message>
    <message>
        <source>Live at %1/%2  [deg/sec]</source>
        <translation>Live mit %1/%2  [°/s]</translation>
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
        <translation>k. A.</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ohne</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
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
        <translation>Zählrate</translation>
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
        <translation>Detektor-HV</translation>
    </message>
    <message>
        <source>Rotary radiator selection</source>
        <translation>Wahl des Drehstrahlers</translation>
    </message>
    <message>
        <source>Filter selection</source>
        <translation>Filterwahl</translation>
    </message>
    <message>
        <source>Detector position</source>
        <translation>Detektorposition</translation>
    </message>
    <message>
        <source>Filter thicknes</source>
        <translation>Filterdicke</translation>
    </message>
    <message>
        <source>X-ray tube current</source>
        <translation>Röhrenstrom</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector HV</source>
        <translation>Zählrate über Detektor-HV</translation>
    </message>
    <message>
        <source>Radiation counts vs. Rotary radiator selection</source>
        <translation>Zählrate über Drehstrahler</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter selection</source>
        <translation>Zählrate über Filter</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector position</source>
        <translation>Zählrate über Detektorposition</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter thickness</source>
        <translation>Zählrate über Filterdicke</translation>
    </message>
    <message>
        <source>Radiation counts vs. X-ray tube current</source>
        <translation>Zählrate über Röhrenstrom</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>Detektor-HV [V]</translation>
    </message>
    <message>
        <source>Filter thickness [mm]</source>
        <translation>Filterdicke [mm]</translation>
    </message>
    <message>
        <source>X-ray tube current [µA]</source>
        <translation>Röhrenstrom [µA]</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>FWHM [°]</source>
        <translation>FWHM [°]</translation>
    </message>
    <message>
        <source>Height [cps]</source>
        <translation>Höhe [cps]</translation>
    </message>
    <message>
        <source>Net area [counts]</source>
        <translation>Nettofläche [Impulse]</translation>
    </message>
    <message>
        <source>u(net area) [counts]</source>
        <translation>u(Nettofläche) [Impulse]</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>am Rand</translation>
    </message>
    <message>
        <source> not set (rtg.ini [Support] phone)</source>
        <translation> nicht eingetragen (rtg.ini [Support] phone)</translation>
    </message>
    <message>
        <source>%1 deg to %2 deg</source>
        <translation>%1° bis %2°</translation>
    </message>
    <message>
        <source>Area [counts]</source>
        <translation>Fläche [Impulse]</translation>
    </message>
    <message>
        <source>unidentified</source>
        <translation>nicht zugeordnet</translation>
    </message>
    <message>
        <source>Gaussian</source>
        <translation>Gauß</translation>
    </message>
    <message>
        <source>Lorentzian</source>
        <translation>Lorentz</translation>
    </message>
    <message>
        <source>pseudo-Voigt</source>
        <translation>Pseudo-Voigt</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>abgeschnitten</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak)</source>
        <translation>d = %1 ± %2 pm (angepasst an %3 Peak)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks)</source>
        <translation>d = %1 ± %2 pm (angepasst an %3 Peaks)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (angepasst an %3 Peak mit dem Nullpunkt des Arms, dessen Unsicherheit %4 pm beiträgt)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (angepasst an %3 Peaks mit dem Nullpunkt des Arms, dessen Unsicherheit %4 pm beiträgt)</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: within its uncertainty</source>
        <translation>der Nullpunkt des Arms liegt %1 ± %2° daneben in 2θ: innerhalb seiner Unsicherheit</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: calibrate it in Setup</source>
        <translation>der Nullpunkt des Arms liegt %1 ± %2° daneben in 2θ: im Setup kalibrieren</translation>
    </message>
    <message>
        <source>√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV (Rydberg energy %7 eV)</source>
        <translation>√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV (Rydberg-Energie %7 eV)</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, no tabulated K edge near</source>
        <translation>Kante bei 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, keine tabellierte K-Kante in der Nähe</translation>
    </message>
    <message>
        <source>The scan holds %1 angles but %2 rates</source>
        <translation>Der Scan enthält %1 Winkel, aber %2 Zählraten</translation>
    </message>
    <message>
        <source>The dwell time is %1 s: a reading needs a dwell time above %2 s</source>
        <translation>Die Verweilzeit ist %1 s: eine Messung braucht eine Verweilzeit über %2 s</translation>
    </message>
    <message>
        <source>The angular step is %1°: a scan needs a step above %2°</source>
        <translation>Die Schrittweite ist %1°: ein Scan braucht eine Schrittweite über %2°</translation>
    </message>
    <message>
        <source>The angle 2θ = %1° lies outside %2° to %3°</source>
        <translation>Der Winkel 2θ = %1° liegt außerhalb von %2° bis %3°</translation>
    </message>
    <message>
        <source>The angles are not in increasing order at 2θ = %1°</source>
        <translation>Die Winkel steigen bei 2θ = %1° nicht an</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counting rate is never negative</source>
        <translation>Die Zählrate bei 2θ = %1° ist %2 cps: eine Zählrate ist nie negativ</translation>
    </message>
    <message>
        <source>The crystal&apos;s spacing is %1 pm: it must be above %2 pm</source>
        <translation>Der Netzebenenabstand des Kristalls ist %1 pm: er muss über %2 pm liegen</translation>
    </message>
    <message>
        <source>The dead time is %1 µs: it must be %2 µs or more</source>
        <translation>Die Totzeit ist %1 µs: sie muss mindestens %2 µs sein</translation>
    </message>
    <message>
        <source>The instrument&apos;s line width is %1°: it must be above %2°</source>
        <translation>Die Linienbreite des Geräts ist %1°: sie muss über %2° liegen</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counter with a dead time of %3 µs cannot count that many</source>
        <translation>Die Zählrate bei 2θ = %1° ist %2 cps: ein Zähler mit %3 µs Totzeit kann so viel nicht zählen</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, %7 K edge (%8 keV)</source>
        <translation>Kante bei 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, K-Kante von %7 (%8 keV)</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, no filter</source>
        <translation>2θ %1° bis %2° in Schritten von %3°, %4 s pro Schritt, HV %5 V, ohne Filter</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, %6 filter %7 mm</source>
        <translation>2θ %1° bis %2° in Schritten von %3°, %4 s pro Schritt, HV %5 V, %6-Filter %7 mm</translation>
    </message>
    <message>
        <source>the arm&apos;s zero is taken as %1 ± %2° in 2θ: one line cannot fit it; u(d) includes it</source>
        <translation>der Nullpunkt des Arms wird als %1 ± %2° in 2θ angenommen: eine Linie allein kann ihn nicht anpassen; u(d) enthält ihn</translation>
    </message>
    <message>
        <source>dead-time correction for a non-paralysable counter, n = m / (%1 − mτ): rates raised by up to %2 %</source>
        <translation>Totzeitkorrektur für einen nicht paralysierbaren Zähler, n = m / (%1 − mτ): Zählraten um bis zu %2 % erhöht</translation>
    </message>
    <message>
        <source>dead-time correction for a paralysable counter, m = n e^(−nτ): rates raised by up to %1 %</source>
        <translation>Totzeitkorrektur für einen paralysierbaren Zähler, m = n e^(−nτ): Zählraten um bis zu %1 % erhöht</translation>
    </message>
    <message>
        <source>the same angles fit d = %1 ± %2 pm with the arm&apos;s zero at %3 ± %4° as well, reading %5 for %6: nothing measured tells the two readings apart</source>
        <translation>dieselben Winkel passen ebenso zu d = %1 ± %2 pm mit dem Nullpunkt des Arms bei %3 ± %4°, mit %5 statt %6 gelesen: nichts Gemessenes unterscheidet die beiden Lesarten</translation>
    </message>
    <message>
        <source>Plateau %1 to %2 V, slope %3 ± %4 % per %5 V: work at %6 V</source>
        <translation>Plateau %1 bis %2 V, Anstieg %3 ± %4 % je %5 V: Arbeitsspannung %6 V</translation>
    </message>
    <message>
        <source>%1 filter: μ = %2 ± %3 /mm, half-value thickness %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</source>
        <translation>Filter %1: μ = %2 ± %3 /mm, Halbwertsdicke %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</translation>
    </message>
    <message>
        <source>τ = %1 ± %2 µs (non-paralysable; paralysable: %3 ± %4 µs); at %5 µA the rate is %6 % below linear</source>
        <translation>τ = %1 ± %2 µs (nicht paralysierbar; paralysierbar: %3 ± %4 µs); bei %5 µA liegt die Zählrate %6 % unter der Geraden</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different detector HVs; the table has %2</source>
        <translation>Keine Anpassung: sie braucht Zeilen bei %1 verschiedenen Detektor-Hochspannungen; die Tabelle hat %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different tube currents; the table has %2</source>
        <translation>Keine Anpassung: sie braucht Zeilen bei %1 verschiedenen Röhrenströmen; die Tabelle hat %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different filter thicknesses; the table has %2</source>
        <translation>Keine Anpassung: sie braucht Zeilen bei %1 verschiedenen Filterdicken; die Tabelle hat %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs at least %1 rows; the table has %2</source>
        <translation>Keine Anpassung: sie braucht mindestens %1 Zeilen; die Tabelle hat %2</translation>
    </message>
    <message>
        <source>No fit: no plateau among the rows: the rate never levels off</source>
        <translation>Keine Anpassung: kein Plateau in den Zeilen, die Zählrate wird nirgends flach</translation>
    </message>
    <message>
        <source>No fit: no row has a filter: choose the filter in the rows&apos; Filter column</source>
        <translation>Keine Anpassung: keine Zeile hat einen Filter; der Filter gehört in die Spalte FS</translation>
    </message>
    <message>
        <source>No fit: the rows do not fall off with the thickness: no attenuation to fit</source>
        <translation>Keine Anpassung: die Zählrate nimmt mit der Filterdicke nicht ab, keine Schwächung</translation>
    </message>
    <message>
        <source>No fit: the rates do not grow with the tube current: no dead time to fit</source>
        <translation>Keine Anpassung: die Zählrate wächst nicht mit dem Röhrenstrom, keine Totzeit</translation>
    </message>
</context>
<context>
    <name>EvaluationPlot</name>
    <message>
        <source>Counting rate [cps]</source>
        <translation>Zählrate [cps]</translation>
    </message>
    <message>
        <source>Transmission T</source>
        <translation>Transmission T</translation>
    </message>
    <message>
        <source>Arm angle 2θ</source>
        <translation>Armwinkel 2θ</translation>
    </message>
    <message>
        <source>Bragg angle θ</source>
        <translation>Bragg-Winkel θ</translation>
    </message>
    <message>
        <source>Wavelength λ</source>
        <translation>Wellenlänge λ</translation>
    </message>
    <message>
        <source>Energy E</source>
        <translation>Energie E</translation>
    </message>
    <message>
        <source>Edge: E = %1 ± %2 keV</source>
        <translation>Kante: E = %1 ± %2 keV</translation>
    </message>
    <message>
        <source>, %1 K edge (%2 keV)</source>
        <translation>, K-Kante von %1 (%2 keV)</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmission</translation>
    </message>
    <message>
        <source>Transmission of %1 against %2</source>
        <translation>Transmission von %1 gegen %2</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 gegen %2</translation>
    </message>
</context>
<context>
    <name>LanguageName</name>
    <message>
        <source>English</source>
        <translation>Deutsch</translation>
    </message>
</context>
<context>
    <name>PlotPainter</name>
    <message>
        <source>RANGE</source>
        <translation>BEREICH</translation>
    </message>
    <message>
        <source>FILTER</source>
        <translation>FILTER</translation>
    </message>
    <message>
        <source>RADIATOR</source>
        <translation>STRAHLER</translation>
    </message>
</context>
<context>
    <name>ScanFileDialogs</name>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG</source>
        <translation>KAVRO-Messdatei (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG|Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>KAVRO-Messdatei (*.RTG)|*.RTG|Textdatei (*.txt)|*.txt|Excel-Tabelle|*.xlsx</translation>
    </message>
    <message>
        <source>KAVRO scan record file (*.RTG)|*.RTG</source>
        <translation>KAVRO-Scandatei (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 existiert bereits. Ersetzen?</translation>
    </message>
    <message>
        <source>Error while saveing data.</source>
        <translation>Fehler beim Speichern der Daten.</translation>
    </message>
</context>
<context>
    <name>Worksheet</name>
    <message>
        <source>Names:</source>
        <translation>Namen:</translation>
    </message>
</context>
<context>
    <name>kavro::BeamControls</name>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>The filter in the beam, recorded with every scan</source>
        <translation>Der Filter im Strahl, mit jedem Scan gespeichert</translation>
    </message>
    <message>
        <source>The filter&apos;s thickness</source>
        <translation>Die Filterdicke</translation>
    </message>
    <message>
        <source>Radiator:</source>
        <translation>Strahler:</translation>
    </message>
    <message>
        <source>The rotary radiator: in an angle scan the crystal sees its fluorescence</source>
        <translation>Der Drehstrahler: im Winkelscan sieht der Kristall seine Fluoreszenz</translation>
    </message>
</context>
<context>
    <name>kavro::ControlStrip</name>
    <message>
        <source>Dwell time [s] </source>
        <translation>Verweilzeit [s] </translation>
    </message>
    <message>
        <source>Angular res. [deg]</source>
        <translation>Winkelaufl. [°]</translation>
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
        <translation>Messdauer</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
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
        <translation>Detektor-HV [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>HV</translation>
    </message>
    <message>
        <source>Turn HV on/off</source>
        <translation>HV ein/aus</translation>
    </message>
</context>
<context>
    <name>kavro::DiagnosticsWindow</name>
    <message>
        <source>About and diagnostics</source>
        <translation>Info und Diagnose</translation>
    </message>
    <message>
        <source>kavro %1: operator program for the KAVRO X-ray apparatus</source>
        <translation>kavro %1: Bedienprogramm für das KAVRO-Röntgengerät</translation>
    </message>
    <message>
        <source>Examine again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Examining the converters ...</source>
        <translation>Prüfe die Wandler ...</translation>
    </message>
    <message>
        <source>This program holds its link to the apparatus; no converter is greeted while it does.</source>
        <translation>Dieses Programm hält die Verbindung zum Gerät; solange wird kein Wandler angesprochen.</translation>
    </message>
    <message>
        <source>The examination failed: %1</source>
        <translation>Die Prüfung schlug fehl: %1</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>The report below stays in English, for support.</source>
        <translation>Der Bericht unten bleibt für den Support auf Englisch.</translation>
    </message>
</context>
<context>
    <name>kavro::EvaluationWindow</name>
    <message>
        <source>Evaluation</source>
        <translation>Auswertung</translation>
    </message>
    <message>
        <source>Tick scans to overlay them on the shown one</source>
        <translation>Scans ankreuzen, um sie über den gezeigten zu legen</translation>
    </message>
    <message>
        <source>Quantity along the horizontal axis</source>
        <translation>Größe auf der waagerechten Achse</translation>
    </message>
    <message>
        <source>Crystal whose plane spacing converts angles to wavelengths</source>
        <translation>Kristall, dessen Netzebenenabstand Winkel in Wellenlängen umrechnet</translation>
    </message>
    <message>
        <source>Typed spacing</source>
        <translation>Eingegebener Abstand</translation>
    </message>
    <message>
        <source>Plane spacing d of the crystal in pm</source>
        <translation>Netzebenenabstand d des Kristalls in pm</translation>
    </message>
    <message>
        <source>Anode of the tube whose lines identify the peaks</source>
        <translation>Anode der Röhre, deren Linien die Peaks bestimmen</translation>
    </message>
    <message>
        <source>As recorded, else Cu</source>
        <translation>Wie aufgezeichnet, sonst Cu</translation>
    </message>
    <message>
        <source>Diffraction order: for the axis, and the only one tried in identifying</source>
        <translation>Beugungsordnung: für die Achse und als einzige beim Bestimmen</translation>
    </message>
    <message>
        <source>Scan whose peaks the table lists and exports</source>
        <translation>Scan, dessen Peaks die Tabelle listet und exportiert</translation>
    </message>
    <message>
        <source>Click a peak to mark it on the plot</source>
        <translation>Peak anklicken, um ihn im Diagramm zu markieren</translation>
    </message>
    <message>
        <source>Save the peak table as CSV or as an Excel workbook</source>
        <translation>Peaktabelle als CSV oder Excel-Arbeitsmappe speichern</translation>
    </message>
    <message>
        <source>Export ta&amp;ble...</source>
        <translation>&amp;Tabelle exportieren...</translation>
    </message>
    <message>
        <source>Save the plot as a PNG, SVG or PDF file</source>
        <translation>Diagramm als PNG-, SVG- oder PDF-Datei speichern</translation>
    </message>
    <message>
        <source>Export p&amp;lot...</source>
        <translation>&amp;Diagramm exportieren...</translation>
    </message>
    <message>
        <source>Clos&amp;e</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>&amp;Axis</source>
        <translation>&amp;Achse</translation>
    </message>
    <message>
        <source>C&amp;rystal</source>
        <translation>&amp;Kristall</translation>
    </message>
    <message>
        <source>S&amp;pacing</source>
        <translation>Ab&amp;stand</translation>
    </message>
    <message>
        <source>A&amp;node</source>
        <translation>A&amp;node</translation>
    </message>
    <message>
        <source>&amp;Order</source>
        <translation>&amp;Ordnung</translation>
    </message>
    <message>
        <source>&amp;Scans</source>
        <translation>Sca&amp;ns</translation>
    </message>
    <message>
        <source>Pea&amp;ks of</source>
        <translation>&amp;Peaks von</translation>
    </message>
    <message>
        <source>Absorption</source>
        <translation>Absorption</translation>
    </message>
    <message>
        <source>Show the filtered scan&apos;s counting rate over the open one&apos;s</source>
        <translation>Zählrate des gefilterten Scans bezogen auf die des ungefilterten zeigen</translation>
    </message>
    <message>
        <source>&amp;Transmission view</source>
        <translation>T&amp;ransmission zeigen</translation>
    </message>
    <message>
        <source>Scan without filter</source>
        <translation>Scan ohne Filter</translation>
    </message>
    <message>
        <source>The same span scanned with the filter</source>
        <translation>Derselbe Bereich mit Filter gemessen</translation>
    </message>
    <message>
        <source>Wit&amp;hout filter</source>
        <translation>&amp;Ohne Filter</translation>
    </message>
    <message>
        <source>&amp;With filter</source>
        <translation>&amp;Mit Filter</translation>
    </message>
    <message>
        <source>No absorption edge found</source>
        <translation>Keine Absorptionskante gefunden</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>PNG-Bild (*.png)|*.png|SVG-Zeichnung (*.svg)|*.svg|PDF-Dokument (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Classroom</source>
        <translation>Unterricht</translation>
    </message>
    <message>
        <source>School, class, teacher</source>
        <translation>Schule, Klasse, Lehrkraft</translation>
    </message>
    <message>
        <source>The first line of the printed worksheet</source>
        <translation>Die erste Zeile des gedruckten Arbeitsblatts</translation>
    </message>
    <message>
        <source>How much larger fonts and lines are in the presentation</source>
        <translation>Wie viel größer Schrift und Linien in der Präsentation sind</translation>
    </message>
    <message>
        <source>Presentation &amp;mode</source>
        <translation>Präs&amp;entationsmodus</translation>
    </message>
    <message>
        <source>The plot alone, full screen, large and in high contrast (Esc leaves)</source>
        <translation>Nur das Diagramm, bildschirmfüllend, groß und kontrastreich (Esc beendet)</translation>
    </message>
    <message>
        <source>Pr&amp;int worksheet...</source>
        <translation>Arbeitsblatt dr&amp;ucken...</translation>
    </message>
    <message>
        <source>One page for the class: conditions, plot, peak table and lines for names</source>
        <translation>Eine Seite für die Klasse: Bedingungen, Diagramm, Peaktabelle und Zeilen für Namen</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Kopfzeile</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>PDF-Datei (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The worksheet could not be printed.</source>
        <translation>Das Arbeitsblatt konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Moseley&apos;s law needs the edges of two elements</source>
        <translation>Das Moseleysche Gesetz braucht die Kanten zweier Elemente</translation>
    </message>
    <message>
        <source>K edges: %1
%2</source>
        <translation>K-Kanten: %1
%2</translation>
    </message>
    <message>
        <source>Moseley&apos;s law from the K edges of every scan with a filter against the scan without</source>
        <translation>Moseleysches Gesetz aus den K-Kanten jedes Scans mit Filter gegen den Scan ohne</translation>
    </message>
    <message>
        <source>T &gt; 1: the scan with the filter holds more than the one without. Are the two swapped, or were they made with different tube settings?</source>
        <translation>T &gt; 1: Der Scan mit Filter enthält mehr als der ohne. Sind die beiden vertauscht, oder wurden sie mit unterschiedlichen Röhreneinstellungen gemacht?</translation>
    </message>
    <message>
        <source>%1 (without filter)</source>
        <translation>%1 (ohne Filter)</translation>
    </message>
    <message>
        <source>%1 (%2 filter)</source>
        <translation>%1 (%2-Filter)</translation>
    </message>
    <message>
        <source>Every scan records a filter: there is no scan without filter to divide by</source>
        <translation>Jeder Scan hat einen Filter: Es gibt keinen Scan ohne Filter, durch den geteilt werden kann</translation>
    </message>
    <message>
        <source>%1 is taken as the scan without filter, but it records a %2 filter</source>
        <translation>%1 gilt als Scan ohne Filter, wurde aber mit einem %2-Filter aufgenommen</translation>
    </message>
    <message>
        <source>%1 is taken as the scan with filter, but it records none</source>
        <translation>%1 gilt als Scan mit Filter, wurde aber ohne Filter aufgenommen</translation>
    </message>
    <message>
        <source>worksheet</source>
        <translation>Arbeitsblatt</translation>
    </message>
    <message>
        <source>peaks</source>
        <translation>Peaks</translation>
    </message>
    <message>
        <source>evaluation</source>
        <translation>Auswertung</translation>
    </message>
    <message>
        <source>CSV text, for spreadsheets in this language (*.csv)|*.csv|Excel workbook, the safe choice in any language (*.xlsx)|*.xlsx</source>
        <translation>CSV-Text, für Tabellen in dieser Sprache (*.csv)|*.csv|Excel-Arbeitsmappe, die sichere Wahl in jeder Sprache (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>all</source>
        <translation>alle</translation>
    </message>
</context>
<context>
    <name>kavro::ExportProgress</name>
    <message>
        <source>Exporting data to Excel</source>
        <translation>Daten werden nach Excel exportiert</translation>
    </message>
</context>
<context>
    <name>kavro::LanguageChoice</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Gilt ab dem nächsten Start.</translation>
    </message>
</context>
<context>
    <name>kavro::MainWindow</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Current scan will be lost. Proceed without saving?</source>
        <translation>Der aktuelle Scan geht verloren. Ohne Speichern fortfahren?</translation>
    </message>
    <message>
        <source>Comment is modified. Proceed without saving?</source>
        <translation>Der Kommentar wurde geändert. Ohne Speichern fortfahren?</translation>
    </message>
    <message>
        <source>Scan save failed.</source>
        <translation>Speichern des Scans fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Current live scan is modified. Save changes?</source>
        <translation>Der laufende Scan wurde geändert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Scan : %1 is modified. Save changes?</source>
        <translation>Scan %1 wurde geändert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Show data under cursor</source>
        <translation>Daten unter dem Mauszeiger zeigen</translation>
    </message>
    <message>
        <source>Zoom X scale at cursor position</source>
        <translation>X-Achse am Mauszeiger vergrößern</translation>
    </message>
    <message>
        <source>Zoom Y scale at cursor position</source>
        <translation>Y-Achse am Mauszeiger vergrößern</translation>
    </message>
    <message>
        <source>Unyoom X scale</source>
        <translation>X-Achse zurücksetzen</translation>
    </message>
    <message>
        <source>Unzoom Z scale</source>
        <translation>Y-Achse zurücksetzen</translation>
    </message>
    <message>
        <source>Start scaning</source>
        <translation>Scan starten</translation>
    </message>
    <message>
        <source>Pause scanning</source>
        <translation>Scan anhalten</translation>
    </message>
    <message>
        <source>Stop scanning</source>
        <translation>Scan beenden</translation>
    </message>
    <message>
        <source>Move arm continuously down</source>
        <translation>Arm fortlaufend abwärts fahren</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg down</source>
        <translation>Arm um 0,05° abwärts</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg up</source>
        <translation>Arm um 0,05° aufwärts</translation>
    </message>
    <message>
        <source>Move arm continuously up</source>
        <translation>Arm fortlaufend aufwärts fahren</translation>
    </message>
    <message>
        <source>Turn speaker on/off</source>
        <translation>Lautsprecher ein/aus</translation>
    </message>
    <message>
        <source>SM</source>
        <translation>SM</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Save scan</source>
        <translation>Scan speichern</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Load saved scan</source>
        <translation>Gespeicherten Scan laden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Remove current scan from a list</source>
        <translation>Aktuellen Scan aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>print current scan</source>
        <translation>Aktuellen Scan drucken</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Go to setup dialog box</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>Der Drucker konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The printout could not be saved.</source>
        <translation>Der Ausdruck konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Initializing ...</source>
        <translation>Initialisiere ...</translation>
    </message>
    <message>
        <source>Correcting EEPROM data ...</source>
        <translation>Korrigiere EEPROM-Daten ...</translation>
    </message>
    <message>
        <source>E&amp;valuate</source>
        <translation>A&amp;uswerten</translation>
    </message>
    <message>
        <source>Peaks, wavelengths and energies of the shown scan</source>
        <translation>Peaks, Wellenlängen und Energien des gezeigten Scans</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>The last scan of %1 was not saved. Open it?</source>
        <translation>Der letzte Scan vom %1 wurde nicht gespeichert. Öffnen?</translation>
    </message>
    <message>
        <source>The radiator %1 is in the beam: the crystal sees its fluorescence, not the tube</source>
        <translation>Der Strahler %1 steht im Strahl: der Kristall sieht seine Fluoreszenz, nicht die Röhre</translation>
    </message>
    <message>
        <source>Start the scan all the same?</source>
        <translation>Den Scan trotzdem starten?</translation>
    </message>
    <message>
        <source>HV is off: the detector counts nothing until HV is on</source>
        <translation>HV ist aus: der Detektor zählt nichts, bis HV an ist</translation>
    </message>
</context>
<context>
    <name>kavro::MoveArmDialog</name>
    <message>
        <source>Move arm</source>
        <translation>Arm fahren</translation>
    </message>
    <message>
        <source>Destination angle [deg]</source>
        <translation>Zielwinkel [°]</translation>
    </message>
    <message>
        <source>Move to</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Move arm to desired angle</source>
        <translation>Arm auf den gewünschten Winkel fahren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kavro::NumberRule</name>
    <message>
        <source>&quot;%1&quot; could be read two ways. Type the number without a thousands&apos; separator and with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>„%1“ lässt sich auf zwei Arten lesen. Geben Sie die Zahl ohne Tausendertrennzeichen und mit „%2“ als Dezimaltrennzeichen ein, zum Beispiel %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number. Type digits with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>„%1“ ist keine Zahl. Geben Sie Ziffern mit „%2“ als Dezimaltrennzeichen ein, zum Beispiel %3.</translation>
    </message>
    <message>
        <source>Type a number from %1 to %2.</source>
        <translation>Geben Sie eine Zahl von %1 bis %2 ein.</translation>
    </message>
</context>
<context>
    <name>kavro::PrintDialog</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Select printer</source>
        <translation>Drucker wählen</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Print comment</source>
        <translation>Notiz drucken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>PDF-Datei (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>PDF file</source>
        <translation>PDF-Datei</translation>
    </message>
</context>
<context>
    <name>kavro::Program</name>
    <message>
        <source>(simulator: press HV first, then this button)</source>
        <translation>(Simulator: zuerst HV drücken, dann diese Taste)</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsEditor</name>
    <message>
        <source>Regions of interest</source>
        <translation>Messbereiche</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Startwinkel</translation>
    </message>
    <message>
        <source>End angle</source>
        <translation>Endwinkel</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Invalid character</source>
        <translation>Ungültiges Zeichen</translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation>Außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>Range incomplete</source>
        <translation>Bereich unvollständig</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Ranges need to be modified/rearanged. Continue and modify?</source>
        <translation>Die Bereiche müssen geändert oder umgeordnet werden. Fortfahren und ändern?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsPanel</name>
    <message>
        <source>Regions of interest</source>
        <translation>Messbereiche</translation>
    </message>
    <message>
        <source>Edit ROI</source>
        <translation>Bereiche</translation>
    </message>
    <message>
        <source>Define area of interest</source>
        <translation>Messbereiche festlegen</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>End angle</source>
        <translation>Ende</translation>
    </message>
</context>
<context>
    <name>kavro::ScalarChart</name>
    <message>
        <source>Radiation count [CPS]</source>
        <translation>Zählrate [cps]</translation>
    </message>
</context>
<context>
    <name>kavro::ScalarWindow</name>
    <message>
        <source>KAVRO DRIVER SCALAR MODE</source>
        <translation>KAVRO DRIVER – Skalarmodus</translation>
    </message>
    <message>
        <source>Acquire data</source>
        <translation>Messen</translation>
    </message>
    <message>
        <source>Start measurement</source>
        <translation>Messung starten</translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Delete one data row</source>
        <translation>Eine Messzeile löschen</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Delete all data rows</source>
        <translation>Alle Messzeilen löschen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Saves data to a file</source>
        <translation>Speichert die Daten in eine Datei</translation>
    </message>
    <message>
        <source>Print chart</source>
        <translation>Diagramm drucken</translation>
    </message>
    <message>
        <source>Print the chart</source>
        <translation>Das Diagramm drucken</translation>
    </message>
    <message>
        <source>Independent variable</source>
        <translation>Unabhängige Größe</translation>
    </message>
    <message>
        <source>Select column to display on the chart</source>
        <translation>Spalte für das Diagramm wählen</translation>
    </message>
    <message>
        <source>Line chart</source>
        <translation>Liniendiagramm</translation>
    </message>
    <message>
        <source>Counting time [s]</source>
        <translation>Zählzeit [s]</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>Detektor-HV [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>HV</translation>
    </message>
    <message>
        <source>Rotary radiator
selection</source>
        <translation>Drehstrahler</translation>
    </message>
    <message>
        <source>Filter
selection</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Detector
position</source>
        <translation>Detektor-
position</translation>
    </message>
    <message>
        <source>Filter
thickness [mm]</source>
        <translation>Filterdicke
[mm]</translation>
    </message>
    <message>
        <source>X-ray Tube
Current:</source>
        <translation>Röhren-
strom:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>Textdatei (*.txt)|*.txt|Excel-Tabelle|*.xlsx</translation>
    </message>
    <message>
        <source>|Mosley&apos;&apos;s Law Excel spreadsheet|*.xlsx</source>
        <translation>|Excel-Tabelle zum Moseleyschen Gesetz|*.xlsx</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>PDF-Datei (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The chart could not be printed.</source>
        <translation>Das Diagramm konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Scalar measurements are not saved. Save changes?</source>
        <translation>Skalare Messungen sind nicht gespeichert. Änderungen speichern?</translation>
    </message>
    <message>
        <source>Undo delete</source>
        <translation>Löschen rückgängig</translation>
    </message>
    <message>
        <source>Bring back the rows deleted last</source>
        <translation>Die zuletzt gelöschten Zeilen zurückholen</translation>
    </message>
    <message>
        <source>The measurements are not saved. Delete all rows all the same?</source>
        <translation>Die Messwerte sind nicht gespeichert. Trotzdem alle Zeilen löschen?</translation>
    </message>
    <message>
        <source>Add saved rows...</source>
        <translation>Gespeicherte Zeilen...</translation>
    </message>
    <message>
        <source>Adds the rows of a table saved before, for one experiment measured in several lessons</source>
        <translation>Fügt die Zeilen einer früher gespeicherten Tabelle an, für eine Messreihe über mehrere Stunden</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt</source>
        <translation>Textdatei (*.txt)|*.txt</translation>
    </message>
</context>
<context>
    <name>kavro::ScanList</name>
    <message>
        <source>View record</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Live at 0.5 deg angular res.</source>
        <translation>Live mit 0,5° Winkelauflösung</translation>
    </message>
    <message>
        <source>Select record to display</source>
        <translation>Anzuzeigende Messung wählen</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Notiz</translation>
    </message>
</context>
<context>
    <name>kavro::SetupDialog</name>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Set arm pos.</source>
        <translation>Armwinkel setzen</translation>
    </message>
    <message>
        <source>Set arm angle to a given value</source>
        <translation>Armwinkel auf einen Wert setzen</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Grobe Winkelkalibrierung</translation>
    </message>
    <message>
        <source>Locate arm position.</source>
        <translation>Armstellung ermitteln.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Set phys. arm rng.</source>
        <translation>Bereich setzen</translation>
    </message>
    <message>
        <source>Detector HV limit  [V]</source>
        <translation>HV-Grenze Detektor  [V]</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>Hinweise zeigen</translation>
    </message>
    <message>
        <source>Automatic coarse arm caibration</source>
        <translation>Automatische grobe Winkelkalibrierung</translation>
    </message>
    <message>
        <source>Execute coarse arm calibration before each ful scan</source>
        <translation>Vor jedem vollen Scan die grobe Winkelkalibrierung ausführen</translation>
    </message>
    <message>
        <source>Warn on new experiment erases old one</source>
        <translation>Vor dem Löschen einer Messung warnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>kavro::ShareWindow</name>
    <message>
        <source>Share with the class</source>
        <translation>Mit der Klasse teilen</translation>
    </message>
    <message>
        <source>Presentation mode</source>
        <translation>Präsentationsmodus</translation>
    </message>
    <message>
        <source>Full screen, scaled for the projector (Esc leaves it)</source>
        <translation>Bildschirmfüllend, vergrößert für den Projektor (Esc beendet)</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Größe </translation>
    </message>
    <message>
        <source>Stop sharing</source>
        <translation>Teilen beenden</translation>
    </message>
    <message>
        <source>S&amp;hare</source>
        <translation>T&amp;eilen</translation>
    </message>
    <message>
        <source>Show the scan to the class in their browsers</source>
        <translation>Den Scan der Klasse in ihren Browsern zeigen</translation>
    </message>
    <message>
        <source>Listening on every network interface, port %1</source>
        <translation>Erreichbar über jede Netzwerkschnittstelle, Port %1</translation>
    </message>
    <message>
        <source>Listening on %1 only, port %2</source>
        <translation>Erreichbar nur über %1, Port %2</translation>
    </message>
    <message>
        <source>Not sharing</source>
        <translation>Nicht geteilt</translation>
    </message>
    <message>
        <source>Students connected: %1</source>
        <translation>Verbundene Schüler: %1</translation>
    </message>
</context>
<context>
    <name>kavro::StatusBlock</name>
    <message>
        <source>Intensity:</source>
        <translation>Zählrate:</translation>
    </message>
    <message>
        <source>Arm position:</source>
        <translation>Armwinkel:</translation>
    </message>
    <message>
        <source>X-ray Tube Current:</source>
        <translation>Röhrenstrom:</translation>
    </message>
    <message>
        <source>Detector HV:</source>
        <translation>Detektor-HV:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Zustand:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Daten:</translation>
    </message>
    <message>
        <source>Opens help system</source>
        <translation>Öffnet die Hilfe</translation>
    </message>
    <message>
        <source> (safety copy failed)</source>
        <translation> (Sicherungskopie fehlgeschlagen)</translation>
    </message>
</context>
<context>
    <name>kavro::SupportNotice</name>
    <message>
        <source>Please contact Morvane for support.</source>
        <translation>Hilfe erhalten Sie bei Morvane.</translation>
    </message>
    <message>
        <source>email: </source>
        <translation>E-Mail: </translation>
    </message>
    <message>
        <source>phone:</source>
        <translation>Telefon:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnose</translation>
    </message>
    <message>
        <source>About this program, and what stands between it and the apparatus</source>
        <translation>Über dieses Programm und was zwischen ihm und dem Gerät steht</translation>
    </message>
</context>
<context>
    <name>kavro::WaitingWindow</name>
    <message>
        <source>Waiting for data, please wait ....</source>
        <translation>Warte auf Daten, bitte warten ...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
