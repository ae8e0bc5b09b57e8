SOLUTION 1 # calcite_example_2
#name1	0	"Beispiel 2 (Calcitsättigung)"
#name2	0	"DIN 38404 (1995) - C10 (Tabelle 6)"
#temp 	11
#---------------------------------
	units	mmol/L	#ON
	temp 	15
	pH   	8.2
#---------------------------------
C(4)   	1.661
Ca     	1.24
Mg     	0.41
Na     	0.9
K      	0.07
Cl     	0.9
N(5)   	0.55
S(6)   	0.58
#---------------------------------
END
