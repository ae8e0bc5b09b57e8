SOLUTION 1 # calcite_example_1
#name1	0	"Beispiel 1 (Calcitsättigung)"
#name2	0	"DIN 38404-10 (2012) - Tabelle 4"
#Alk 	0.0025	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	7.34
#---------------------------------
Alkalinity	2.5	# in mmol/L
Ca     	1.4
Mg     	0.23
Na     	0.3
K      	0.05
Cl     	0.25
N(5)   	0.15
S(6)   	0.38
P      	0
#---------------------------------
END
