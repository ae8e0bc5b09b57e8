SOLUTION 1 # calcite_example_3
#name1	0	"Beispiel 3 (Calcitsättigung)"
#name2	0	"DIN 38404 (1995) - C10 (Tabelle 6)"
#temp 	5.5
#---------------------------------
	units	mmol/L	#ON
	temp 	20
	pH   	7.9
#---------------------------------
C(4)   	2.456
Ca     	1.22
Mg     	0.35
Na     	0.15
K      	0.05
Cl     	0.16
N(5)   	0.07
S(6)   	0.35
#---------------------------------
END
