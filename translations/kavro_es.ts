<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>CoreText</name>
    <message>
        <source>Disconected </source>
        <translation>Desconectado </translation>
    </message>
    <message>
        <source>Connecting ...</source>
        <translation>Conectando ...</translation>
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
        <translation>En espera</translation>
    </message>
    <message>
        <source>Idle (press reset to enable changes)</source>
        <translation>En espera (Reiniciar para cambiar)</translation>
    </message>
    <message>
        <source>Scanning </source>
        <translation>Barrido </translation>
    </message>
    <message>
        <source>Scanning %1 deg to %2 deg</source>
        <translation>Barrido %1° a %2°</translation>
    </message>
    <message>
        <source>Scan paused </source>
        <translation>Barrido en pausa </translation>
    </message>
    <message>
        <source>Scan paused %1 deg to %2 deg</source>
        <translation>En pausa %1° a %2°</translation>
    </message>
    <message>
        <source>Repositioning to %1 deg</source>
        <translation>Posicionando a %1°</translation>
    </message>
    <message>
        <source>Unconditional scannig</source>
        <translation>Barrido libre</translation>
    </message>
    <message>
        <source>Moving arm</source>
        <translation>Brazo en movimiento</translation>
    </message>
    <message>
        <source>Pause unconditional scan</source>
        <translation>Barrido libre en pausa</translation>
    </message>
    <message>
        <source>Adjusting</source>
        <translation>Ajustando</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Calibración gruesa del ángulo</translation>
    </message>
    <message>
        <source>Live at %1/%2  [deg/sec]</source>
        <translation>En vivo a %1/%2  [°/s]</translation>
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
        <translation>ninguno</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>N.º</translation>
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
        <translation>Tasa</translation>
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
        <translation>AT del detector</translation>
    </message>
    <message>
        <source>Rotary radiator selection</source>
        <translation>Selección del radiador giratorio</translation>
    </message>
    <message>
        <source>Filter selection</source>
        <translation>Selección del filtro</translation>
    </message>
    <message>
        <source>Detector position</source>
        <translation>Posición del detector</translation>
    </message>
    <message>
        <source>Filter thicknes</source>
        <translation>Espesor del filtro</translation>
    </message>
    <message>
        <source>X-ray tube current</source>
        <translation>Corriente del tubo</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector HV</source>
        <translation>Tasa de conteo frente a AT del detector</translation>
    </message>
    <message>
        <source>Radiation counts vs. Rotary radiator selection</source>
        <translation>Tasa de conteo frente al radiador giratorio</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter selection</source>
        <translation>Tasa de conteo frente al filtro</translation>
    </message>
    <message>
        <source>Radiation counts vs. Detector position</source>
        <translation>Tasa de conteo frente a la posición del detector</translation>
    </message>
    <message>
        <source>Radiation counts vs. Filter thickness</source>
        <translation>Tasa de conteo frente al espesor del filtro</translation>
    </message>
    <message>
        <source>Radiation counts vs. X-ray tube current</source>
        <translation>Tasa de conteo frente a la corriente del tubo</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>AT detector [V]</translation>
    </message>
    <message>
        <source>Filter thickness [mm]</source>
        <translation>Espesor del filtro [mm]</translation>
    </message>
    <message>
        <source>X-ray tube current [µA]</source>
        <translation>Corriente del tubo [µA]</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>FWHM [°]</source>
        <translation>FWHM [°]</translation>
    </message>
    <message>
        <source>Height [cps]</source>
        <translation>Altura [cps]</translation>
    </message>
    <message>
        <source>Net area [counts]</source>
        <translation>Área neta [cuentas]</translation>
    </message>
    <message>
        <source>u(net area) [counts]</source>
        <translation>u(área neta) [cuentas]</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortado</translation>
    </message>
    <message>
        <source> not set (rtg.ini [Support] phone)</source>
        <translation> sin indicar (rtg.ini [Support] phone)</translation>
    </message>
    <message>
        <source>%1 deg to %2 deg</source>
        <translation>%1° a %2°</translation>
    </message>
    <message>
        <source>Area [counts]</source>
        <translation>Área [cuentas]</translation>
    </message>
    <message>
        <source>unidentified</source>
        <translation>sin identificar</translation>
    </message>
    <message>
        <source>Gaussian</source>
        <translation>gaussiano</translation>
    </message>
    <message>
        <source>Lorentzian</source>
        <translation>lorentziano</translation>
    </message>
    <message>
        <source>pseudo-Voigt</source>
        <translation>pseudo-Voigt</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>cortado</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak)</source>
        <translation>d = %1 ± %2 pm (ajustado a %3 pico)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks)</source>
        <translation>d = %1 ± %2 pm (ajustado a %3 picos)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peak with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (ajustado a %3 pico con el cero del brazo, cuya incertidumbre añade %4 pm)</translation>
    </message>
    <message>
        <source>d = %1 ± %2 pm (fitted to %3 peaks with the arm&apos;s zero, whose uncertainty adds %4 pm)</source>
        <translation>d = %1 ± %2 pm (ajustado a %3 picos con el cero del brazo, cuya incertidumbre añade %4 pm)</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: within its uncertainty</source>
        <translation>el cero del brazo está desplazado %1 ± %2° en 2θ: dentro de su incertidumbre</translation>
    </message>
    <message>
        <source>the arm&apos;s zero stands %1 ± %2° off in 2θ: calibrate it in Setup</source>
        <translation>el cero del brazo está desplazado %1 ± %2° en 2θ: calíbrelo en Ajustes</translation>
    </message>
    <message>
        <source>√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV (Rydberg energy %7 eV)</source>
        <translation>√E = a (Z − σ): a = %1 ± %2 √eV, σ = %3 ± %4; a² = %5 ± %6 eV (energía de Rydberg %7 eV)</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, no tabulated K edge near</source>
        <translation>Borde en 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, ningún borde K tabulado cerca</translation>
    </message>
    <message>
        <source>The scan holds %1 angles but %2 rates</source>
        <translation>El barrido contiene %1 ángulos pero %2 tasas</translation>
    </message>
    <message>
        <source>The dwell time is %1 s: a reading needs a dwell time above %2 s</source>
        <translation>El tiempo por paso es %1 s: una lectura necesita un tiempo por paso mayor que %2 s</translation>
    </message>
    <message>
        <source>The angular step is %1°: a scan needs a step above %2°</source>
        <translation>El paso angular es %1°: un barrido necesita un paso mayor que %2°</translation>
    </message>
    <message>
        <source>The angle 2θ = %1° lies outside %2° to %3°</source>
        <translation>El ángulo 2θ = %1° está fuera de %2° a %3°</translation>
    </message>
    <message>
        <source>The angles are not in increasing order at 2θ = %1°</source>
        <translation>Los ángulos no están en orden creciente en 2θ = %1°</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counting rate is never negative</source>
        <translation>La tasa en 2θ = %1° es %2 cps: una tasa de conteo nunca es negativa</translation>
    </message>
    <message>
        <source>The crystal&apos;s spacing is %1 pm: it must be above %2 pm</source>
        <translation>La distancia interplanar del cristal es %1 pm: debe ser mayor que %2 pm</translation>
    </message>
    <message>
        <source>The dead time is %1 µs: it must be %2 µs or more</source>
        <translation>El tiempo muerto es %1 µs: debe ser de %2 µs o más</translation>
    </message>
    <message>
        <source>The instrument&apos;s line width is %1°: it must be above %2°</source>
        <translation>El ancho de línea del aparato es %1°: debe ser mayor que %2°</translation>
    </message>
    <message>
        <source>The rate at 2θ = %1° is %2 cps: a counter with a dead time of %3 µs cannot count that many</source>
        <translation>La tasa en 2θ = %1° es %2 cps: un contador con un tiempo muerto de %3 µs no puede contar tanto</translation>
    </message>
    <message>
        <source>Edge at 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, %7 K edge (%8 keV)</source>
        <translation>Borde en 2θ = %1 ± %2°: λ = %3 ± %4 pm, E = %5 ± %6 keV, borde K de %7 (%8 keV)</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, no filter</source>
        <translation>2θ de %1° a %2° en pasos de %3°, %4 s por paso, AT %5 V, sin filtro</translation>
    </message>
    <message>
        <source>2θ %1° to %2° in %3° steps, %4 s a step, HV %5 V, %6 filter %7 mm</source>
        <translation>2θ de %1° a %2° en pasos de %3°, %4 s por paso, AT %5 V, filtro de %6 de %7 mm</translation>
    </message>
    <message>
        <source>the arm&apos;s zero is taken as %1 ± %2° in 2θ: one line cannot fit it; u(d) includes it</source>
        <translation>el cero del brazo se toma como %1 ± %2° en 2θ: una sola línea no puede ajustarlo; u(d) lo incluye</translation>
    </message>
    <message>
        <source>dead-time correction for a non-paralysable counter, n = m / (%1 − mτ): rates raised by up to %2 %</source>
        <translation>corrección del tiempo muerto de un contador no paralizable, n = m / (%1 − mτ): tasas aumentadas hasta un %2 %</translation>
    </message>
    <message>
        <source>dead-time correction for a paralysable counter, m = n e^(−nτ): rates raised by up to %1 %</source>
        <translation>corrección del tiempo muerto de un contador paralizable, m = n e^(−nτ): tasas aumentadas hasta un %1 %</translation>
    </message>
    <message>
        <source>the same angles fit d = %1 ± %2 pm with the arm&apos;s zero at %3 ± %4° as well, reading %5 for %6: nothing measured tells the two readings apart</source>
        <translation>los mismos ángulos se ajustan igual de bien a d = %1 ± %2 pm con el cero del brazo en %3 ± %4°, leyendo %5 en lugar de %6: nada de lo medido distingue las dos lecturas</translation>
    </message>
    <message>
        <source>Plateau %1 to %2 V, slope %3 ± %4 % per %5 V: work at %6 V</source>
        <translation>Meseta de %1 a %2 V, pendiente %3 ± %4 % por %5 V: trabajar a %6 V</translation>
    </message>
    <message>
        <source>%1 filter: μ = %2 ± %3 /mm, half-value thickness %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</source>
        <translation>Filtro %1: μ = %2 ± %3 /mm, espesor de semirreducción %4 ± %5 mm, μ/ρ = %6 ± %7 cm²/g</translation>
    </message>
    <message>
        <source>τ = %1 ± %2 µs (non-paralysable; paralysable: %3 ± %4 µs); at %5 µA the rate is %6 % below linear</source>
        <translation>τ = %1 ± %2 µs (no paralizable; paralizable: %3 ± %4 µs); a %5 µA la tasa de conteo queda un %6 % bajo la recta</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different detector HVs; the table has %2</source>
        <translation>Sin ajuste: hacen falta filas a %1 altas tensiones del detector distintas; la tabla tiene %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different tube currents; the table has %2</source>
        <translation>Sin ajuste: hacen falta filas a %1 corrientes del tubo distintas; la tabla tiene %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs rows at %1 different filter thicknesses; the table has %2</source>
        <translation>Sin ajuste: hacen falta filas a %1 espesores del filtro distintos; la tabla tiene %2</translation>
    </message>
    <message>
        <source>No fit: the fit needs at least %1 rows; the table has %2</source>
        <translation>Sin ajuste: hacen falta al menos %1 filas; la tabla tiene %2</translation>
    </message>
    <message>
        <source>No fit: no plateau among the rows: the rate never levels off</source>
        <translation>Sin ajuste: ninguna meseta en las filas, la tasa de conteo nunca se estabiliza</translation>
    </message>
    <message>
        <source>No fit: no row has a filter: choose the filter in the rows&apos; Filter column</source>
        <translation>Sin ajuste: ninguna fila tiene filtro; el filtro debe figurar en la columna FS</translation>
    </message>
    <message>
        <source>No fit: the rows do not fall off with the thickness: no attenuation to fit</source>
        <translation>Sin ajuste: la tasa de conteo no baja con el espesor, ninguna atenuación</translation>
    </message>
    <message>
        <source>No fit: the rates do not grow with the tube current: no dead time to fit</source>
        <translation>Sin ajuste: la tasa de conteo no crece con la corriente del tubo, ningún tiempo muerto</translation>
    </message>
</context>
<context>
    <name>EvaluationPlot</name>
    <message>
        <source>Counting rate [cps]</source>
        <translation>Tasa de conteo [cps]</translation>
    </message>
    <message>
        <source>Transmission T</source>
        <translation>Transmisión T</translation>
    </message>
    <message>
        <source>Arm angle 2θ</source>
        <translation>Ángulo del brazo 2θ</translation>
    </message>
    <message>
        <source>Bragg angle θ</source>
        <translation>Ángulo de Bragg θ</translation>
    </message>
    <message>
        <source>Wavelength λ</source>
        <translation>Longitud de onda λ</translation>
    </message>
    <message>
        <source>Energy E</source>
        <translation>Energía E</translation>
    </message>
    <message>
        <source>Edge: E = %1 ± %2 keV</source>
        <translation>Borde: E = %1 ± %2 keV</translation>
    </message>
    <message>
        <source>, %1 K edge (%2 keV)</source>
        <translation>, borde K de %1 (%2 keV)</translation>
    </message>
    <message>
        <source>Transmission</source>
        <translation>Transmisión</translation>
    </message>
    <message>
        <source>Transmission of %1 against %2</source>
        <translation>Transmisión de %1 frente a %2</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 frente a %2</translation>
    </message>
</context>
<context>
    <name>LanguageName</name>
    <message>
        <source>English</source>
        <translation>Español</translation>
    </message>
</context>
<context>
    <name>PlotPainter</name>
    <message>
        <source>RANGE</source>
        <translation>RANGO</translation>
    </message>
    <message>
        <source>FILTER</source>
        <translation>FILTRO</translation>
    </message>
    <message>
        <source>RADIATOR</source>
        <translation>RADIADOR</translation>
    </message>
</context>
<context>
    <name>ScanFileDialogs</name>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG</source>
        <translation>Archivo de medida KAVRO (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>KAVRO record file (*.RTG)|*.RTG|Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>Archivo de medida KAVRO (*.RTG)|*.RTG|Archivo de texto (*.txt)|*.txt|Hoja de cálculo Excel|*.xlsx</translation>
    </message>
    <message>
        <source>KAVRO scan record file (*.RTG)|*.RTG</source>
        <translation>Archivo de barrido KAVRO (*.RTG)|*.RTG</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 ya existe. ¿Reemplazarlo?</translation>
    </message>
    <message>
        <source>Error while saveing data.</source>
        <translation>Error al guardar los datos.</translation>
    </message>
</context>
<context>
    <name>Worksheet</name>
    <message>
        <source>Names:</source>
        <translation>Nombres:</translation>
    </message>
</context>
<context>
    <name>kavro::BeamControls</name>
    <message>
        <source>Filter:</source>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>The filter in the beam, recorded with every scan</source>
        <translation>El filtro en el haz, guardado con cada barrido</translation>
    </message>
    <message>
        <source>The filter&apos;s thickness</source>
        <translation>El espesor del filtro</translation>
    </message>
    <message>
        <source>Radiator:</source>
        <translation>Radiador:</translation>
    </message>
    <message>
        <source>The rotary radiator: in an angle scan the crystal sees its fluorescence</source>
        <translation>El radiador giratorio: en un barrido angular el cristal ve su fluorescencia</translation>
    </message>
</context>
<context>
    <name>kavro::ControlStrip</name>
    <message>
        <source>Dwell time [s] </source>
        <translation>Tiempo/paso [s] </translation>
    </message>
    <message>
        <source>Angular res. [deg]</source>
        <translation>Resol. ang. [°]</translation>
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
        <translation>Duración</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Escala</translation>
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
        <translation>AT detector [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>AT</translation>
    </message>
    <message>
        <source>Turn HV on/off</source>
        <translation>AT encender/apagar</translation>
    </message>
</context>
<context>
    <name>kavro::DiagnosticsWindow</name>
    <message>
        <source>About and diagnostics</source>
        <translation>Acerca de y diagnóstico</translation>
    </message>
    <message>
        <source>kavro %1: operator program for the KAVRO X-ray apparatus</source>
        <translation>kavro %1: programa de manejo del aparato de rayos X KAVRO</translation>
    </message>
    <message>
        <source>Examine again</source>
        <translation>Examinar de nuevo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Examining the converters ...</source>
        <translation>Examinando los convertidores ...</translation>
    </message>
    <message>
        <source>This program holds its link to the apparatus; no converter is greeted while it does.</source>
        <translation>Este programa mantiene su enlace con el aparato; mientras tanto no se consulta ningún convertidor.</translation>
    </message>
    <message>
        <source>The examination failed: %1</source>
        <translation>El examen falló: %1</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>The report below stays in English, for support.</source>
        <translation>El informe de abajo queda en inglés, para el soporte técnico.</translation>
    </message>
</context>
<context>
    <name>kavro::EvaluationWindow</name>
    <message>
        <source>Evaluation</source>
        <translation>Evaluación</translation>
    </message>
    <message>
        <source>Tick scans to overlay them on the shown one</source>
        <translation>Marque barridos para superponerlos al mostrado</translation>
    </message>
    <message>
        <source>Quantity along the horizontal axis</source>
        <translation>Magnitud en el eje horizontal</translation>
    </message>
    <message>
        <source>Crystal whose plane spacing converts angles to wavelengths</source>
        <translation>Cristal cuya distancia interplanar convierte ángulos en longitudes de onda</translation>
    </message>
    <message>
        <source>Typed spacing</source>
        <translation>Distancia introducida</translation>
    </message>
    <message>
        <source>Plane spacing d of the crystal in pm</source>
        <translation>Distancia interplanar d del cristal en pm</translation>
    </message>
    <message>
        <source>Anode of the tube whose lines identify the peaks</source>
        <translation>Ánodo del tubo cuyas líneas identifican los picos</translation>
    </message>
    <message>
        <source>As recorded, else Cu</source>
        <translation>Según registro, si no Cu</translation>
    </message>
    <message>
        <source>Diffraction order: for the axis, and the only one tried in identifying</source>
        <translation>Orden de difracción: para el eje, y el único probado al identificar</translation>
    </message>
    <message>
        <source>Scan whose peaks the table lists and exports</source>
        <translation>Barrido cuyos picos lista y exporta la tabla</translation>
    </message>
    <message>
        <source>Click a peak to mark it on the plot</source>
        <translation>Pulse un pico para marcarlo en el gráfico</translation>
    </message>
    <message>
        <source>Save the peak table as CSV or as an Excel workbook</source>
        <translation>Guardar la tabla de picos como CSV o libro de Excel</translation>
    </message>
    <message>
        <source>Export ta&amp;ble...</source>
        <translation>Exportar &amp;tabla...</translation>
    </message>
    <message>
        <source>Save the plot as a PNG, SVG or PDF file</source>
        <translation>Guardar el gráfico como archivo PNG, SVG o PDF</translation>
    </message>
    <message>
        <source>Export p&amp;lot...</source>
        <translation>Exportar &amp;gráfico...</translation>
    </message>
    <message>
        <source>Clos&amp;e</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>&amp;Axis</source>
        <translation>&amp;Eje</translation>
    </message>
    <message>
        <source>C&amp;rystal</source>
        <translation>C&amp;ristal</translation>
    </message>
    <message>
        <source>S&amp;pacing</source>
        <translation>&amp;Distancia</translation>
    </message>
    <message>
        <source>A&amp;node</source>
        <translation>Á&amp;nodo</translation>
    </message>
    <message>
        <source>&amp;Order</source>
        <translation>&amp;Orden</translation>
    </message>
    <message>
        <source>&amp;Scans</source>
        <translation>&amp;Barridos</translation>
    </message>
    <message>
        <source>Pea&amp;ks of</source>
        <translation>&amp;Picos de</translation>
    </message>
    <message>
        <source>Absorption</source>
        <translation>Absorción</translation>
    </message>
    <message>
        <source>Show the filtered scan&apos;s counting rate over the open one&apos;s</source>
        <translation>Mostrar la tasa de conteo filtrada respecto a la no filtrada</translation>
    </message>
    <message>
        <source>&amp;Transmission view</source>
        <translation>Vista de t&amp;ransmisión</translation>
    </message>
    <message>
        <source>Scan without filter</source>
        <translation>Barrido sin filtro</translation>
    </message>
    <message>
        <source>The same span scanned with the filter</source>
        <translation>El mismo intervalo medido con el filtro</translation>
    </message>
    <message>
        <source>Wit&amp;hout filter</source>
        <translation>&amp;Sin filtro</translation>
    </message>
    <message>
        <source>&amp;With filter</source>
        <translation>Co&amp;n filtro</translation>
    </message>
    <message>
        <source>No absorption edge found</source>
        <translation>No se encontró ningún borde de absorción</translation>
    </message>
    <message>
        <source>PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf</source>
        <translation>Imagen PNG (*.png)|*.png|Dibujo SVG (*.svg)|*.svg|Documento PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>Classroom</source>
        <translation>En clase</translation>
    </message>
    <message>
        <source>School, class, teacher</source>
        <translation>Escuela, clase, docente</translation>
    </message>
    <message>
        <source>The first line of the printed worksheet</source>
        <translation>La primera línea de la hoja de trabajo impresa</translation>
    </message>
    <message>
        <source>How much larger fonts and lines are in the presentation</source>
        <translation>Cuánto más grandes son letra y líneas en la presentación</translation>
    </message>
    <message>
        <source>Presentation &amp;mode</source>
        <translation>&amp;Modo presentación</translation>
    </message>
    <message>
        <source>The plot alone, full screen, large and in high contrast (Esc leaves)</source>
        <translation>Solo el gráfico, a pantalla completa, grande y con alto contraste (Esc para salir)</translation>
    </message>
    <message>
        <source>Pr&amp;int worksheet...</source>
        <translation>&amp;Imprimir hoja de trabajo...</translation>
    </message>
    <message>
        <source>One page for the class: conditions, plot, peak table and lines for names</source>
        <translation>Una página para la clase: condiciones, gráfico, tabla de picos y líneas para nombres</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Encabezado</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Archivo PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The worksheet could not be printed.</source>
        <translation>No se pudo imprimir la hoja de trabajo.</translation>
    </message>
    <message>
        <source>Moseley&apos;s law needs the edges of two elements</source>
        <translation>La ley de Moseley necesita los bordes de dos elementos</translation>
    </message>
    <message>
        <source>K edges: %1
%2</source>
        <translation>Bordes K: %1
%2</translation>
    </message>
    <message>
        <source>Moseley&apos;s law from the K edges of every scan with a filter against the scan without</source>
        <translation>Ley de Moseley a partir de los bordes K de cada barrido con filtro frente al barrido sin filtro</translation>
    </message>
    <message>
        <source>T &gt; 1: the scan with the filter holds more than the one without. Are the two swapped, or were they made with different tube settings?</source>
        <translation>T &gt; 1: el barrido con filtro cuenta más que el sin filtro. ¿Están intercambiados, o se hicieron con ajustes del tubo distintos?</translation>
    </message>
    <message>
        <source>%1 (without filter)</source>
        <translation>%1 (sin filtro)</translation>
    </message>
    <message>
        <source>%1 (%2 filter)</source>
        <translation>%1 (filtro de %2)</translation>
    </message>
    <message>
        <source>Every scan records a filter: there is no scan without filter to divide by</source>
        <translation>Todos los barridos tienen filtro: no hay ningún barrido sin filtro por el que dividir</translation>
    </message>
    <message>
        <source>%1 is taken as the scan without filter, but it records a %2 filter</source>
        <translation>%1 se toma como barrido sin filtro, pero se hizo con un filtro de %2</translation>
    </message>
    <message>
        <source>%1 is taken as the scan with filter, but it records none</source>
        <translation>%1 se toma como barrido con filtro, pero se hizo sin filtro</translation>
    </message>
    <message>
        <source>worksheet</source>
        <translation>ficha</translation>
    </message>
    <message>
        <source>peaks</source>
        <translation>picos</translation>
    </message>
    <message>
        <source>evaluation</source>
        <translation>evaluación</translation>
    </message>
    <message>
        <source>CSV text, for spreadsheets in this language (*.csv)|*.csv|Excel workbook, the safe choice in any language (*.xlsx)|*.xlsx</source>
        <translation>Texto CSV, para hojas de cálculo en este idioma (*.csv)|*.csv|Libro de Excel, la opción segura en cualquier idioma (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>all</source>
        <translation>todos</translation>
    </message>
</context>
<context>
    <name>kavro::ExportProgress</name>
    <message>
        <source>Exporting data to Excel</source>
        <translation>Exportando datos a Excel</translation>
    </message>
</context>
<context>
    <name>kavro::LanguageChoice</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Takes effect at the next start.</source>
        <translation>Se aplica en el próximo inicio.</translation>
    </message>
</context>
<context>
    <name>kavro::MainWindow</name>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Current scan will be lost. Proceed without saving?</source>
        <translation>Se perderá el barrido actual. ¿Continuar sin guardar?</translation>
    </message>
    <message>
        <source>Comment is modified. Proceed without saving?</source>
        <translation>El comentario ha cambiado. ¿Continuar sin guardar?</translation>
    </message>
    <message>
        <source>Scan save failed.</source>
        <translation>No se pudo guardar el barrido.</translation>
    </message>
    <message>
        <source>Current live scan is modified. Save changes?</source>
        <translation>El barrido en vivo ha cambiado. ¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Scan : %1 is modified. Save changes?</source>
        <translation>El barrido %1 ha cambiado. ¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Show data under cursor</source>
        <translation>Mostrar los datos bajo el cursor</translation>
    </message>
    <message>
        <source>Zoom X scale at cursor position</source>
        <translation>Ampliar el eje X en el cursor</translation>
    </message>
    <message>
        <source>Zoom Y scale at cursor position</source>
        <translation>Ampliar el eje Y en el cursor</translation>
    </message>
    <message>
        <source>Unyoom X scale</source>
        <translation>Restablecer el eje X</translation>
    </message>
    <message>
        <source>Unzoom Z scale</source>
        <translation>Restablecer el eje Y</translation>
    </message>
    <message>
        <source>Start scaning</source>
        <translation>Iniciar el barrido</translation>
    </message>
    <message>
        <source>Pause scanning</source>
        <translation>Pausar el barrido</translation>
    </message>
    <message>
        <source>Stop scanning</source>
        <translation>Detener el barrido</translation>
    </message>
    <message>
        <source>Move arm continuously down</source>
        <translation>Mover el brazo de forma continua hacia abajo</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg down</source>
        <translation>Brazo 0,05° hacia abajo</translation>
    </message>
    <message>
        <source>Move arm 0.05 deg up</source>
        <translation>Brazo 0,05° hacia arriba</translation>
    </message>
    <message>
        <source>Move arm continuously up</source>
        <translation>Mover el brazo de forma continua hacia arriba</translation>
    </message>
    <message>
        <source>Turn speaker on/off</source>
        <translation>Altavoz encender/apagar</translation>
    </message>
    <message>
        <source>SM</source>
        <translation>SM</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reiniciar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save scan</source>
        <translation>Guardar el barrido</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Load saved scan</source>
        <translation>Cargar un barrido guardado</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Remove current scan from a list</source>
        <translation>Quitar el barrido actual de la lista</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impr.</translation>
    </message>
    <message>
        <source>print current scan</source>
        <translation>Imprimir el barrido actual</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Go to setup dialog box</source>
        <translation>Abrir los ajustes</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>The printer could not be started.</source>
        <translation>No se pudo iniciar la impresora.</translation>
    </message>
    <message>
        <source>The printout could not be saved.</source>
        <translation>No se pudo guardar la impresión.</translation>
    </message>
    <message>
        <source>Initializing ...</source>
        <translation>Inicializando ...</translation>
    </message>
    <message>
        <source>Correcting EEPROM data ...</source>
        <translation>Corrigiendo datos de la EEPROM ...</translation>
    </message>
    <message>
        <source>E&amp;valuate</source>
        <translation>&amp;Evaluar</translation>
    </message>
    <message>
        <source>Peaks, wavelengths and energies of the shown scan</source>
        <translation>Picos, longitudes de onda y energías del barrido mostrado</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>The last scan of %1 was not saved. Open it?</source>
        <translation>El último barrido del %1 no se guardó. ¿Abrirlo?</translation>
    </message>
    <message>
        <source>The radiator %1 is in the beam: the crystal sees its fluorescence, not the tube</source>
        <translation>El radiador %1 está en el haz: el cristal ve su fluorescencia, no el tubo</translation>
    </message>
    <message>
        <source>Start the scan all the same?</source>
        <translation>¿Iniciar el barrido de todos modos?</translation>
    </message>
    <message>
        <source>HV is off: the detector counts nothing until HV is on</source>
        <translation>AT apagada: el detector no cuenta nada hasta encender la AT</translation>
    </message>
</context>
<context>
    <name>kavro::MoveArmDialog</name>
    <message>
        <source>Move arm</source>
        <translation>Mover el brazo</translation>
    </message>
    <message>
        <source>Destination angle [deg]</source>
        <translation>Ángulo destino [°]</translation>
    </message>
    <message>
        <source>Move to</source>
        <translation>Ir</translation>
    </message>
    <message>
        <source>Move arm to desired angle</source>
        <translation>Llevar el brazo al ángulo deseado</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>kavro::NumberRule</name>
    <message>
        <source>&quot;%1&quot; could be read two ways. Type the number without a thousands&apos; separator and with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>«%1» se puede leer de dos maneras. Escriba el número sin separador de miles y con «%2» como separador decimal, por ejemplo %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number. Type digits with &quot;%2&quot; as the decimal separator, for example %3.</source>
        <translation>«%1» no es un número. Escriba cifras con «%2» como separador decimal, por ejemplo %3.</translation>
    </message>
    <message>
        <source>Type a number from %1 to %2.</source>
        <translation>Escriba un número de %1 a %2.</translation>
    </message>
</context>
<context>
    <name>kavro::PrintDialog</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Select printer</source>
        <translation>Elegir impresora</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Print comment</source>
        <translation>Imprimir la nota</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Archivo PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>PDF file</source>
        <translation>Archivo PDF</translation>
    </message>
</context>
<context>
    <name>kavro::Program</name>
    <message>
        <source>(simulator: press HV first, then this button)</source>
        <translation>(simulador: pulse primero AT, luego este botón)</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsEditor</name>
    <message>
        <source>Regions of interest</source>
        <translation>Regiones de interés</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>N.º</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Áng. inicial</translation>
    </message>
    <message>
        <source>End angle</source>
        <translation>Áng. final</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Invalid character</source>
        <translation>Carácter no válido</translation>
    </message>
    <message>
        <source>Out of range</source>
        <translation>Fuera de rango</translation>
    </message>
    <message>
        <source>Range incomplete</source>
        <translation>Intervalo incompleto</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Ranges need to be modified/rearanged. Continue and modify?</source>
        <translation>Hay que modificar o reordenar los intervalos. ¿Continuar y modificar?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>kavro::RegionsPanel</name>
    <message>
        <source>Regions of interest</source>
        <translation>Regiones de interés</translation>
    </message>
    <message>
        <source>Edit ROI</source>
        <translation>Regiones</translation>
    </message>
    <message>
        <source>Define area of interest</source>
        <translation>Definir las regiones de interés</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Start angle</source>
        <translation>Inicio</translation>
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
        <translation>Tasa de conteo [cps]</translation>
    </message>
</context>
<context>
    <name>kavro::ScalarWindow</name>
    <message>
        <source>KAVRO DRIVER SCALAR MODE</source>
        <translation>KAVRO DRIVER – modo escalar</translation>
    </message>
    <message>
        <source>Acquire data</source>
        <translation>Medir</translation>
    </message>
    <message>
        <source>Start measurement</source>
        <translation>Iniciar la medida</translation>
    </message>
    <message>
        <source>Delete row</source>
        <translation>Borrar fila</translation>
    </message>
    <message>
        <source>Delete one data row</source>
        <translation>Borrar una fila de datos</translation>
    </message>
    <message>
        <source>Delete all</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Delete all data rows</source>
        <translation>Borrar todas las filas</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Saves data to a file</source>
        <translation>Guarda los datos en un archivo</translation>
    </message>
    <message>
        <source>Print chart</source>
        <translation>Imprimir gráfico</translation>
    </message>
    <message>
        <source>Print the chart</source>
        <translation>Imprimir el gráfico</translation>
    </message>
    <message>
        <source>Independent variable</source>
        <translation>Variable independiente</translation>
    </message>
    <message>
        <source>Select column to display on the chart</source>
        <translation>Elegir la columna del gráfico</translation>
    </message>
    <message>
        <source>Line chart</source>
        <translation>Líneas</translation>
    </message>
    <message>
        <source>Counting time [s]</source>
        <translation>Tiempo de conteo [s]</translation>
    </message>
    <message>
        <source>Detector HV [V]</source>
        <translation>AT detector [V]</translation>
    </message>
    <message>
        <source>HV</source>
        <translation>AT</translation>
    </message>
    <message>
        <source>Rotary radiator
selection</source>
        <translation>Radiador
giratorio</translation>
    </message>
    <message>
        <source>Filter
selection</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>Detector
position</source>
        <translation>Posición del
detector</translation>
    </message>
    <message>
        <source>Filter
thickness [mm]</source>
        <translation>Espesor del
filtro [mm]</translation>
    </message>
    <message>
        <source>X-ray Tube
Current:</source>
        <translation>Corriente
del tubo:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx</source>
        <translation>Archivo de texto (*.txt)|*.txt|Hoja de cálculo Excel|*.xlsx</translation>
    </message>
    <message>
        <source>|Mosley&apos;&apos;s Law Excel spreadsheet|*.xlsx</source>
        <translation>|Hoja de cálculo Excel de la ley de Moseley|*.xlsx</translation>
    </message>
    <message>
        <source>PDF file (*.pdf)|*.pdf</source>
        <translation>Archivo PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>The chart could not be printed.</source>
        <translation>No se pudo imprimir el gráfico.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Scalar measurements are not saved. Save changes?</source>
        <translation>Las medidas escalares no están guardadas. ¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>Undo delete</source>
        <translation>Deshacer borrado</translation>
    </message>
    <message>
        <source>Bring back the rows deleted last</source>
        <translation>Recuperar las últimas filas borradas</translation>
    </message>
    <message>
        <source>The measurements are not saved. Delete all rows all the same?</source>
        <translation>Las medidas no están guardadas. ¿Borrar todas las filas de todos modos?</translation>
    </message>
    <message>
        <source>Add saved rows...</source>
        <translation>Añadir filas...</translation>
    </message>
    <message>
        <source>Adds the rows of a table saved before, for one experiment measured in several lessons</source>
        <translation>Añade las filas de una tabla guardada antes, para un experimento medido en varias clases</translation>
    </message>
    <message>
        <source>Text file (*.txt)|*.txt</source>
        <translation>Archivo de texto (*.txt)|*.txt</translation>
    </message>
</context>
<context>
    <name>kavro::ScanList</name>
    <message>
        <source>View record</source>
        <translation>Medida</translation>
    </message>
    <message>
        <source>Live at 0.5 deg angular res.</source>
        <translation>En vivo a 0,5° de resolución</translation>
    </message>
    <message>
        <source>Select record to display</source>
        <translation>Elegir la medida a mostrar</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Nota</translation>
    </message>
</context>
<context>
    <name>kavro::SetupDialog</name>
    <message>
        <source>Setup</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Set arm pos.</source>
        <translation>Fijar ángulo</translation>
    </message>
    <message>
        <source>Set arm angle to a given value</source>
        <translation>Fijar el ángulo del brazo en un valor</translation>
    </message>
    <message>
        <source>Coarse angle calibration</source>
        <translation>Calibración gruesa del ángulo</translation>
    </message>
    <message>
        <source>Locate arm position.</source>
        <translation>Localizar la posición del brazo.</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Set phys. arm rng.</source>
        <translation>Fijar rango</translation>
    </message>
    <message>
        <source>Detector HV limit  [V]</source>
        <translation>Límite AT detector  [V]</translation>
    </message>
    <message>
        <source>Show hints</source>
        <translation>Mostrar ayudas</translation>
    </message>
    <message>
        <source>Automatic coarse arm caibration</source>
        <translation>Calibración gruesa automática del brazo</translation>
    </message>
    <message>
        <source>Execute coarse arm calibration before each ful scan</source>
        <translation>Calibrar el brazo de forma gruesa antes de cada barrido completo</translation>
    </message>
    <message>
        <source>Warn on new experiment erases old one</source>
        <translation>Avisar antes de borrar un experimento</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>kavro::ShareWindow</name>
    <message>
        <source>Share with the class</source>
        <translation>Compartir con la clase</translation>
    </message>
    <message>
        <source>Presentation mode</source>
        <translation>Modo presentación</translation>
    </message>
    <message>
        <source>Full screen, scaled for the projector (Esc leaves it)</source>
        <translation>Pantalla completa, ampliada para el proyector (Esc para salir)</translation>
    </message>
    <message>
        <source>Scale </source>
        <translation>Escala </translation>
    </message>
    <message>
        <source>Stop sharing</source>
        <translation>Dejar de compartir</translation>
    </message>
    <message>
        <source>S&amp;hare</source>
        <translation>Co&amp;mpartir</translation>
    </message>
    <message>
        <source>Show the scan to the class in their browsers</source>
        <translation>Mostrar el barrido a la clase en sus navegadores</translation>
    </message>
    <message>
        <source>Listening on every network interface, port %1</source>
        <translation>Escuchando en todas las interfaces de red, puerto %1</translation>
    </message>
    <message>
        <source>Listening on %1 only, port %2</source>
        <translation>Escuchando solo en %1, puerto %2</translation>
    </message>
    <message>
        <source>Not sharing</source>
        <translation>Sin compartir</translation>
    </message>
    <message>
        <source>Students connected: %1</source>
        <translation>Alumnos conectados: %1</translation>
    </message>
</context>
<context>
    <name>kavro::StatusBlock</name>
    <message>
        <source>Intensity:</source>
        <translation>Tasa:</translation>
    </message>
    <message>
        <source>Arm position:</source>
        <translation>Áng. brazo:</translation>
    </message>
    <message>
        <source>X-ray Tube Current:</source>
        <translation>Corriente tubo:</translation>
    </message>
    <message>
        <source>Detector HV:</source>
        <translation>AT detector:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Estado:</translation>
    </message>
    <message>
        <source>Data:</source>
        <translation>Datos:</translation>
    </message>
    <message>
        <source>Opens help system</source>
        <translation>Abre la ayuda</translation>
    </message>
    <message>
        <source> (safety copy failed)</source>
        <translation> (copia de seguridad fallida)</translation>
    </message>
</context>
<context>
    <name>kavro::SupportNotice</name>
    <message>
        <source>Please contact Morvane for support.</source>
        <translation>Para obtener ayuda, contacte con Morvane.</translation>
    </message>
    <message>
        <source>email: </source>
        <translation>correo: </translation>
    </message>
    <message>
        <source>phone:</source>
        <translation>teléfono:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Diagnostics</source>
        <translation>Diagnóstico</translation>
    </message>
    <message>
        <source>About this program, and what stands between it and the apparatus</source>
        <translation>Acerca de este programa y de lo que hay entre él y el aparato</translation>
    </message>
</context>
<context>
    <name>kavro::WaitingWindow</name>
    <message>
        <source>Waiting for data, please wait ....</source>
        <translation>Esperando datos, espere ...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrumpir</translation>
    </message>
</context>
</TS>
