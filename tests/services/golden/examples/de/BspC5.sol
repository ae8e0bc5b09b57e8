SOLUTION 1 # calcite_example_5
#name1	0	"Beispiel 5 (Calcitsättigung)"
#name2	0	"DIN 38404 (1995) - C10 (Tabelle 6)"
#temp 	10
#---------------------------------
	units	mmol/L	#ON
	temp 	20
	pH   	8.9
#---------------------------------
C(4)   	0.329
Ca     	0.3
Mg     	0.15
Na     	0.3
K      	0.05
Cl     	0.3
N(5)   	0.2
S(6)   	0.2
#---------------------------------
END
